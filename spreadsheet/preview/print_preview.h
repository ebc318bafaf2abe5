// The print preview of a sheet or a workbook: its pages as the application
// prints them by default, each rendered to a PNG file.
#pragma once

#include <filesystem>
#include <string_view>

#include "preview_result.h"
#include "xls/workbook_data.h"

namespace preview {

// Pages `from` to `to` of a sheet, counted from 1; `to` 0: the last.
struct PageRange {
  int from = 1;
  int to = 0;
};

// Writes the pages of `sheet` (those of `range`) into `folder` as
// "<workbook>-<sheet>-page<N>.png". An empty sheet prints nothing and gives
// kNothingToPrint, a range that holds none of its pages kNoSuchPage. Each file
// is replaced as one step: a failure leaves no half-written or temporary file.
PreviewResult PrintPreviewSheet(std::u16string_view workbookName, const xls::SheetData& sheet,
                                const std::filesystem::path& folder, PageRange range = {});

// Every sheet of the workbook in tab order, each with its own page numbers;
// empty sheets are left out, and kNothingToPrint means all of them were.
PreviewResult PrintPreviewWorkbook(std::u16string_view workbookName,
                                   const xls::WorkbookData& workbook,
                                   const std::filesystem::path& folder);

}  // namespace preview
