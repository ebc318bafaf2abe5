// Damaged Excel 97 files for the reader.
#include <cstdint>
#include <span>

#include "read_outcome.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  xls::WorkbookData workbook;
  xls::OpenResult result = xls::ReadWorkbook(std::span(data, size), workbook);
  CheckReadOutcome(result, workbook, workbook.sheets.empty());
  return 0;
}
