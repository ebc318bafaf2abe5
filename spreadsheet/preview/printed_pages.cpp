#include "printed_pages.h"

#include <cstdio>
#include <ctime>

#include "xls/utf8_text.h"

namespace preview {

PrintingTime::PrintingTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d/%d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
  date = xls::Utf16FromUtf8(text);
  std::snprintf(text, sizeof text, "%d:%02d %s", (local.tm_hour + 11) % 12 + 1, local.tm_min,
                local.tm_hour < 12 ? "AM" : "PM");
  time = xls::Utf16FromUtf8(text);
}

std::vector<SheetPage> PrintedPages(std::u16string_view workbookName, std::span<const xls::SheetData* const> sheets,
                                    const PrintingTime& printing) {
  std::vector<SheetPage> printed;
  for (const xls::SheetData* sheet : sheets) {
    const std::vector<PrintPage> pages = LayOutPages(*sheet);
    if (pages.empty()) continue;
    const PageFrame frame = FrameOf(*sheet);
    for (const PrintPage& page : pages) {
      const PrintedPageFacts facts{page.number, static_cast<int>(pages.size()), sheet->name, workbookName,
                                   printing.date, printing.time};
      printed.push_back({sheet, frame, page, facts});
    }
  }
  return printed;
}

}  // namespace preview
