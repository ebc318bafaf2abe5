// The "Workbook" stream of an Excel 97 file: the globals substream, then one substream per sheet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "xls/workbook_data.h"

namespace xls {

// Why `workbook` cannot be written as an Excel 97 file, or nothing when it can.
std::optional<std::string> FindFormatViolation(const WorkbookView& workbook);

// The stream in two pieces that follow each other: the globals, then every sheet. Kept apart,
// since the globals are complete only once the sheets are written, so that neither is copied.
struct WorkbookStream {
  std::vector<std::uint8_t> globals;
  std::vector<std::uint8_t> sheets;
  std::size_t size() const { return globals.size() + sheets.size(); }
};

// `workbook` must have passed FindFormatViolation.
WorkbookStream BuildWorkbookStream(const WorkbookView& workbook);

}  // namespace xls
