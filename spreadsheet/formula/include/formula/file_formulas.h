// The formulas of a sheet read from a file, taken into the workbook's calculation.
#pragma once

#include "formula/biff8_formula.h"
#include "formula/calculation.h"
#include "xls/workbook_data.h"

namespace formula {

// Each formula of `sheet.formulas` that the engine reads, from its tokens (an Excel 97 file,
// whose other sheets `sheetOf` names) or else its text, becomes the cell's formula, printed as
// the application prints it, with the file's result left in the cell. One it cannot read stays
// the value it last gave. Functions the engine lacks keep their names and give #NAME? once
// calculated.
void AdoptFileFormulas(Calculation& calculation, xls::SheetData& sheet, const SheetOfEntry& sheetOf);

}  // namespace formula
