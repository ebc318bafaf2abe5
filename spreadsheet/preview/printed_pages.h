// The pages a set of sheets prints, in tab order, each with its sheet, paper and scale, its
// block of cells and what its header and footer show: what the preview, the PDF export and
// PrintOut draw alike.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "header_footer_text.h"
#include "page_layout.h"
#include "xls/workbook_data.h"

namespace preview {

// The date and time the pages print with, as the application shows them in the United States:
// 12/20/2026 and 1:05 PM; taken once, so that every page of one printing shows the same.
struct PrintingTime {
  std::u16string date, time;
  PrintingTime();
};

struct SheetPage {
  const xls::SheetData* sheet = nullptr;
  PageFrame frame;
  PrintPage page;
  PrintedPageFacts facts;  // its texts live in the sheets, the workbook name and the time
};

// Every page of every sheet, each sheet numbering its own pages; empty sheets print none.
std::vector<SheetPage> PrintedPages(std::u16string_view workbookName, std::span<const xls::SheetData* const> sheets,
                                    const PrintingTime& printing);

}  // namespace preview
