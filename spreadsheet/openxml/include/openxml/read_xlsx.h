// Reading an Office Open XML workbook (.xlsx) back into plain cell data.
#pragma once

#include <cstdint>
#include <span>

#include "xls/open_workbook.h"
#include "xls/workbook_data.h"

namespace openxml {

// Whether the bytes begin as a ZIP archive does, as every .xlsx file does.
bool IsZipPackage(std::span<const std::uint8_t> file);

// Whether this build reads .xlsx files at all.
bool XlsxReaderAvailable();

// The worksheets in tab order with every cell value: numbers, shared and inline texts, the
// cached text of formulas, booleans; error values, chart sheets and everything else are left
// out. A sheet reaching beyond the 65,536 rows or 256 columns an Excel 97 sheet holds is
// refused with kTooBig; a file that is no ZIP package or has no workbook with kNotAWorkbook.
// On failure `workbook` is left empty.
xls::OpenResult ReadXlsxWorkbook(std::span<const std::uint8_t> file, xls::WorkbookData& workbook);

}  // namespace openxml
