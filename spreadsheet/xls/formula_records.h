// The records of a cell that holds a formula: FORMULA with the parsed formula and its last
// result, then STRING when that result is a text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "byte_buffer.h"
#include "xls/workbook_data.h"

namespace xls {

// FORMULA, and STRING after a text result. `formula.tokens` holds at most kMaxFormulaTokens
// bytes; `result` is a number, text, boolean or error.
void WriteFormulaCell(ByteBuffer& out, CellRef at, std::uint16_t xf, const CellFormula& formula, const CellValue& result);

// At least the bytes WriteFormulaCell writes.
std::size_t FormulaCellSizeBound(const CellFormula& formula, const CellValue& result);

}  // namespace xls
