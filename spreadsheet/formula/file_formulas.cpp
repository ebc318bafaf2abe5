/*
 * Turns the formulas stored with a sheet into parsed ones and hands them to the Calculation,
 * decoding the tokens where there are any and parsing the A1 text otherwise.
 */
#include "formula/file_formulas.h"

#include <optional>

#include "formula/parse_formula.h"
#include "formula/print_formula.h"

namespace formula {

void AdoptFileFormulas(Calculation& calculation, xls::SheetData& sheet, const SheetOfEntry& sheetOf) {
  for (auto entry = sheet.formulas.begin(); entry != sheet.formulas.end();) {
    auto& [cell, stored] = *entry;
    std::optional<Formula> formula;
    if (!stored.tokens.empty()) formula = FormulaOfBiff8Tokens(stored.tokens, cell.row, cell.column, sheetOf);
    else formula = ParseFormula(stored.text, ReferenceStyle::kA1, cell.row, cell.column).formula;
    if (!formula) {
      // Only the formula goes; the cell's value in the sheet stays.
      entry = sheet.formulas.erase(entry);
      continue;
    }
    // Printing must come before the move below, which takes the formula's contents.
    stored = {PrintFormula(*formula, ReferenceStyle::kA1, cell.row, cell.column), {}, formula->volatileFunctions};
    calculation.AdoptFormula(sheet, cell, std::move(*formula));
    ++entry;
  }
}

}  // namespace formula
