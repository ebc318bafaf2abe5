// Small sheets for the tests, filled like the program fills its table.
#pragma once

#include <string>

#include "xls/workbook_data.h"

namespace preview::testing_support {

inline void Put(xls::SheetData& sheet, int row, int column, xls::CellValue value) {
  sheet.cells[{static_cast<std::uint16_t>(row), static_cast<std::uint8_t>(column)}] =
      std::move(value);
}

// `rows` × `columns` labels "Cell <column letter><row>" in one-based terms.
inline xls::SheetData LabelSheet(std::u16string name, int rows, int columns) {
  xls::SheetData sheet{std::move(name), {}};
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const std::string label =
          "Cell " + std::string(1, static_cast<char>('A' + column % 26)) + std::to_string(row + 1);
      Put(sheet, row, column, std::u16string(label.begin(), label.end()));
    }
  }
  return sheet;
}

}  // namespace preview::testing_support
