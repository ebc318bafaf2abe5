// Any bytes as delimited text: the first byte chooses the delimiter (0: none), the rest is the
// text.
#include <cstdint>
#include <span>

#include "csv/read_csv.h"
#include "read_outcome.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  csv::TextLayout layout;
  if (data[0] == 0) {
    layout.delimiter.reset();
  } else {
    layout.delimiter = static_cast<char16_t>(data[0]);
  }
  xls::WorkbookData workbook;
  xls::SheetData& sheet = workbook.sheets.emplace_back();
  sheet.name = u"Fuzz";
  xls::OpenResult result = csv::ReadDelimitedText(std::span(data + 1, size - 1), layout, sheet);
  CheckReadOutcome(result, workbook, sheet.cells.empty());
  return 0;
}
