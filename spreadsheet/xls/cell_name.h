// A cell's name in A1 style, for messages.
#pragma once

#include <string>

#include "xls/workbook_data.h"

namespace xls {

inline std::string CellName(CellRef at) {
  std::string column;
  for (int n = at.column + 1; n > 0; n = (n - 1) / 26) column.insert(column.begin(), char('A' + (n - 1) % 26));
  return column + std::to_string(at.row + 1);
}

}  // namespace xls
