#include "page_layout.h"

#include <algorithm>

#include "page_setup.h"

namespace preview {

UsedRange UsedRangeOf(const xls::SheetData& sheet) {
  UsedRange range;
  for (const auto& [ref, value] : sheet.cells) {
    if (std::holds_alternative<std::monostate>(value)) continue;
    range.rows = std::max(range.rows, ref.row + 1);
    range.columns = std::max(range.columns, ref.column + 1);
  }
  return range;
}

std::vector<PrintPage> LayOutPages(UsedRange range) {
  std::vector<PrintPage> pages;
  if (range.empty()) return pages;
  for (int column = 0; column < range.columns; column += kColumnsPerPage) {
    for (int row = 0; row < range.rows; row += kRowsPerPage) {
      pages.push_back({.number = static_cast<int>(pages.size()) + 1,
                       .firstRow = row,
                       .rowCount = std::min(kRowsPerPage, range.rows - row),
                       .firstColumn = column,
                       .columnCount = std::min(kColumnsPerPage, range.columns - column)});
    }
  }
  return pages;
}

}  // namespace preview
