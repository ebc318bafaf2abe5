/*
 * Keeps the sheets' cells and the calculation over them in step for the tests. An address goes
 * through CellAt to a zero-based cell; Put stores the value there and then reports it, while
 * Formula parses the text and hands the result to the calculation. Tests recalculate, read the
 * stored cell with Get and compare it as text through Shown.
 */
#include "test_workbook.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "coercion.h"

namespace formula::testing {

TestWorkbook::TestWorkbook() { AddSheet(u"Sheet1"); }

const xls::SheetData* TestWorkbook::FindSheet(std::u16string_view name) const {
  for (const xls::SheetData& sheet : sheets_)
    if (FoldCase(sheet.name) == FoldCase(name)) return &sheet;
  return nullptr;
}

// A deque does not move its elements when it grows at the end, so references to earlier sheets
// stay valid.
xls::SheetData& TestWorkbook::AddSheet(std::u16string name) { return sheets_.emplace_back(xls::SheetData{std::move(name), {}}); }

void TestWorkbook::RenameSheet(xls::SheetData& sheet, std::u16string name) {
  // The sheet bears its new name before the calculation is told, so a FindSheet during that call
  // already finds it.
  std::u16string old = std::exchange(sheet.name, name);
  calculation.RenameSheet(old, name);
}

void TestWorkbook::DeleteSheet(xls::SheetData& sheet) {
  // Told first, while the sheet still has the name that formulas refer to.
  calculation.DeleteSheet(sheet);
  sheet.name.clear();
}

xls::CellRef CellAt(std::string_view address) {
  int column = 0;
  std::size_t i = 0;
  // Letters count in base 26 with A as 1: "AB3" gives 1, then 1*26 + 2 = 28, stored as column 27
  // and row 2. Only capitals are read.
  for (; i < address.size() && address[i] >= 'A' && address[i] <= 'Z'; ++i) column = column * 26 + (address[i] - 'A' + 1);
  int row = std::stoi(std::string(address.substr(i)));
  return {static_cast<std::uint16_t>(row - 1), static_cast<std::uint8_t>(column - 1)};
}

void TestWorkbook::Put(std::string_view address, xls::CellValue value, xls::SheetData* sheet) {
  xls::SheetData& target = sheet ? *sheet : First();
  xls::CellRef cell = CellAt(address);
  // Stored first, because SetValue is given only the cell's place and not the value.
  target.cells[cell] = std::move(value);
  calculation.SetValue(target, cell);
}

void TestWorkbook::Formula(std::string_view address, std::u16string_view text, xls::SheetData* sheet) {
  xls::SheetData& target = sheet ? *sheet : First();
  xls::CellRef cell = CellAt(address);
  ParseResult parsed = ParseFormula(text, ReferenceStyle::kA1, cell.row, cell.column);
  ASSERT_TRUE(parsed.formula) << std::string(text.begin(), text.end());
  calculation.SetFormula(target, cell, std::move(*parsed.formula));
}

xls::CellValue TestWorkbook::Get(std::string_view address, xls::SheetData* sheet) {
  xls::SheetData& target = sheet ? *sheet : First();
  auto found = target.cells.find(CellAt(address));
  return found == target.cells.end() ? xls::CellValue() : found->second;
}

std::string Shown(const xls::CellValue& value) {
  struct {
    std::string operator()(std::monostate) const { return "(empty)"; }
    std::string operator()(double number) const {
      char buffer[40];
      std::snprintf(buffer, sizeof buffer, "%.15g", number);
      return buffer;
    }
    std::string operator()(const std::u16string& text) const {
      std::string ascii;
      // A unit beyond ASCII becomes '?', so a surrogate pair shows as two.
      for (char16_t c : text) ascii += c < 0x80 ? static_cast<char>(c) : '?';
      return "\"" + ascii + "\"";
    }
    std::string operator()(bool boolean) const { return boolean ? "TRUE" : "FALSE"; }
    std::string operator()(xls::CellError error) const { return std::string(xls::ErrorText(error)); }
  } visitor;
  return std::visit(visitor, value);
}

}  // namespace formula::testing
