// Damaged Excel 97 files for the reader, and the tokens of their formulas for the engine's
// reader of them, as a workbook that opens hands them over.
#include <cstdint>
#include <span>

#include "formula/biff8_formula.h"
#include "formula/print_formula.h"
#include "read_outcome.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  xls::WorkbookData workbook;
  xls::OpenResult result = xls::ReadWorkbook(std::span(data, size), workbook);
  CheckReadOutcome(result, workbook, workbook.sheets.empty());
  formula::SheetOfEntry sheetOf = [&](std::uint16_t entry) -> std::optional<std::u16string> {
    if (entry >= workbook.externalSheets.size() || !workbook.externalSheets[entry]) return std::nullopt;
    return workbook.sheets.at(*workbook.externalSheets[entry]).name;
  };
  for (const xls::SheetData& sheet : workbook.sheets) {
    for (const auto& [cell, stored] : sheet.formulas) {
      if (auto read = formula::FormulaOfBiff8Tokens(stored.tokens, cell.row, cell.column, sheetOf))
        formula::PrintFormula(*read, formula::ReferenceStyle::kA1, cell.row, cell.column);
    }
  }
  return 0;
}
