// Damaged .xlsx packages for the reader.
#include <cstdint>
#include <span>

#include "openxml/read_xlsx.h"
#include "read_outcome.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  xls::WorkbookData workbook;
  xls::OpenResult result = openxml::ReadXlsxWorkbook(std::span(data, size), workbook);
  // An empty sheet list stands for nothing read, so a failed read that leaves a sheet behind
  // aborts the run.
  CheckReadOutcome(result, workbook, workbook.sheets.empty());
  return 0;
}
