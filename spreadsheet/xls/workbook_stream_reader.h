// Reading the "Workbook" stream of an Excel 97 file (BIFF8) back into cell data.
#pragma once

#include <cstdint>
#include <span>

#include "xls/workbook_data.h"

namespace xls {

// The worksheets in tab order with every cell value and format: numbers (NUMBER, RK, MULRK), texts
// (LABELSST through the shared string table, LABEL, RSTRING), booleans (BOOLERR) and the cached
// results of formulas (FORMULA, with STRING for a text); the formats of the cells (FONT, FORMAT,
// XF, PALETTE; BLANK and MULBLANK for formatted cells without a value). Other sheets and
// records are skipped.
// Throws ReadFailure.
void ReadWorkbookStream(std::span<const std::uint8_t> stream, WorkbookData& workbook);

}  // namespace xls
