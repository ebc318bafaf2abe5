// A formula in the parsed form of Excel 97 files: the tokens of a FORMULA
// record, operands before their operators.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "formula/calculation.h"
#include "formula/expression.h"
#include "formula/sheet_lookup.h"

namespace formula {

// The index of a named sheet in the file's sheet table; none for a sheet the workbook lacks.
using SheetIndexOf = std::function<std::optional<int>(std::u16string_view name)>;

// The tokens of the formula in the cell at (hostRow, hostColumn). IFERROR(a, b), which Excel
// 97 lacks, is written as IF(ISERROR(a), b, a); a name or function the workbook does not
// know as the error it gives, and a reference to a sheet it lacks or a deleted one as an invalid
// reference (#REF!).
std::vector<std::uint8_t> Biff8Tokens(const Formula& formula, int hostRow, int hostColumn, const SheetIndexOf& sheetIndex);

// Gives each formula of the sheets (`formulas` of each) its tokens, naming the sheet `lookup`
// finds for a name by its place among `sheets`; a formula whose tokens would pass kMaxFormulaTokens keeps none, and
// the file holds its value alone.
void StoreFileTokens(const Calculation& calculation, const SheetLookup& lookup,
                     std::span<xls::SheetData* const> sheets);

}  // namespace formula
