// The "Workbook" stream of an Excel 97 file: the globals substream, then one substream per sheet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "xls/workbook_data.h"

namespace xls {

// Why `workbook` cannot be written as an Excel 97 file, or nothing when it can.
std::optional<std::string> FindFormatViolation(const WorkbookData& workbook);

// The stream's bytes; `workbook` must have passed FindFormatViolation.
std::vector<std::uint8_t> BuildWorkbookStream(const WorkbookData& workbook);

}  // namespace xls
