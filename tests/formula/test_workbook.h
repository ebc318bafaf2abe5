// A workbook of plain sheets with a calculation over them, filled by address.
#pragma once

#include <deque>
#include <string>

#include "formula/calculation.h"
#include "formula/parse_formula.h"
#include "xls/workbook_data.h"

namespace formula::testing {

class TestWorkbook : public SheetLookup {
 public:
  TestWorkbook();
  const xls::SheetData* FindSheet(std::u16string_view name) const override;

  xls::SheetData& AddSheet(std::u16string name);
  // As the workbook renames and deletes sheets: the calculation is told, and a deleted sheet is
  // found by no name but stays in memory, so that a test sees whether it is written to.
  void RenameSheet(xls::SheetData& sheet, std::u16string name);
  void DeleteSheet(xls::SheetData& sheet);
  xls::SheetData& First() { return sheets_.front(); }

  // "B3" on the first sheet unless a sheet is given.
  void Put(std::string_view address, xls::CellValue value, xls::SheetData* sheet = nullptr);
  // Parses and sets the formula; the test fails on a formula that does not parse.
  void Formula(std::string_view address, std::u16string_view text, xls::SheetData* sheet = nullptr);
  xls::CellValue Get(std::string_view address, xls::SheetData* sheet = nullptr);

  Calculation calculation{*this};

 private:
  std::deque<xls::SheetData> sheets_;
};

xls::CellRef CellAt(std::string_view address);
inline std::u16string U16(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }
// A value as a short text for messages and comparisons: 1.5, "text", TRUE, #N/A, (empty).
std::string Shown(const xls::CellValue& value);

}  // namespace formula::testing
