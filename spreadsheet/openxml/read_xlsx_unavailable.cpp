/*
 * Stands in for the reader in builds without .xlsx support, emptying the workbook and reporting
 * kUnsupported.
 */
#include "openxml/read_xlsx.h"

namespace openxml {

bool XlsxReaderAvailable() { return false; }

xls::OpenResult ReadXlsxWorkbook(std::span<const std::uint8_t>, xls::WorkbookData& workbook) {
  workbook = xls::WorkbookData();
  return {xls::OpenError::kUnsupported, "this build of the server opens no .xlsx files"};
}

}  // namespace openxml
