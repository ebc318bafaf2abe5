// What an expression gives while a formula is calculated: a cell's kinds of
// value, nothing (an empty cell reached through a reference) or a reference
// to cells, which functions such as SUM read cell by cell.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "xls/cell_error.h"
#include "xls/workbook_data.h"

namespace formula {

// A rectangle of cells on one sheet, zero-based and inclusive.
struct SheetArea {
  const xls::SheetData* sheet = nullptr;
  int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;

  int Rows() const { return lastRow - firstRow + 1; }
  int Columns() const { return lastColumn - firstColumn + 1; }
  bool Contains(const xls::SheetData* onSheet, int row, int column) const {
    return onSheet == sheet && row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
  }
};

// One area, or several joined by the union operator.
struct CellsReference {
  std::vector<SheetArea> areas;
};

using Value = std::variant<std::monostate, double, std::u16string, bool, xls::CellError, CellsReference>;

// A cell's content as a value; the value a formula leaves in its cell.
Value ValueOfCell(const xls::CellValue& cell);
xls::CellValue CellValueOf(const Value& value);
// A cell's value as it would be typed: 1.5, TRUE, #N/A, the text itself; "" for none.
std::u16string TypedText(const xls::CellValue& value);

}  // namespace formula
