// A rectangle of cells of one sheet and the A1 addresses that name one:
// "B7", "A1:C3", "$A$1", "A:C" (whole columns), "2:5" (whole rows).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "xls/sheet_limits.h"

namespace model {

using xls::kSheetColumns;
using xls::kSheetRows;

// 1-based, as clients count rows and columns.
struct CellArea {
  int32_t firstRow = 1;
  int32_t firstColumn = 1;
  int32_t rows = kSheetRows;
  int32_t columns = kSheetColumns;

  static CellArea WholeSheet() { return {}; }
  static CellArea OneCell(int32_t row, int32_t column) { return {row, column, 1, 1}; }
  // The smallest area holding both.
  static CellArea Spanning(const CellArea& a, const CellArea& b);

  bool IsOneCell() const { return rows == 1 && columns == 1; }
  bool IsWholeSheet() const { return rows == kSheetRows && columns == kSheetColumns; }
  int32_t LastRow() const { return firstRow + rows - 1; }
  int32_t LastColumn() const { return firstColumn + columns - 1; }
  int64_t CellCount() const { return static_cast<int64_t>(rows) * columns; }
  // Whether the 1-based cell lies in the area.
  bool Contains(int32_t row, int32_t column) const {
    return row >= firstRow && row <= LastRow() && column >= firstColumn && column <= LastColumn();
  }
  // Whether the area lies within a sheet.
  bool FitsSheet() const;

  friend bool operator==(const CellArea&, const CellArea&) = default;
};

// "A" to "IV".
std::u16string ColumnName(int32_t column);
// "C" or "iv" as a column number, "XFD" of a larger sheet too; 0 for a text
// that is no column name.
int32_t ColumnNumber(std::u16string_view letters);

// The area an A1 address names, ignoring case and "$"; none for a text that
// names no area of a sheet (unions with "," included).
std::optional<CellArea> ParseAddress(std::u16string_view address);
// "$B$7", "$A$1:$C$3", "$A:$C", "$2:$5", as Address gives them; the rows
// or the columns without "$" when they are relative.
std::u16string Address(const CellArea& area, bool rowAbsolute, bool columnAbsolute);
// In R1C1 style: "R7C2", "R1C1:R3C3", "C1:C3", "R2:R5"; a relative row or
// column counts from the cell `base` ("R[-1]C", offset 0 shown bare).
std::u16string R1C1Address(const CellArea& area, bool rowAbsolute, bool columnAbsolute, const CellArea& base);
// The same without "$": "B7", "A1:C3".
std::u16string RelativeAddress(const CellArea& area);

}  // namespace model
