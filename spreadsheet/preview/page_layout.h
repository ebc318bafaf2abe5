// Which cells go on which printed page.
#pragma once

#include <vector>

#include "xls/workbook_data.h"

namespace preview {

// The printed part of a sheet: from A1 to the last used row and column.
struct UsedRange {
  int rows = 0;
  int columns = 0;
  bool empty() const { return rows == 0 || columns == 0; }
};

UsedRange UsedRangeOf(const xls::SheetData& sheet);

// One printed page: a block of rows and columns, zero-based.
struct PrintPage {
  int number = 0;  // 1-based, as the footer shows it
  int firstRow = 0;
  int rowCount = 0;
  int firstColumn = 0;
  int columnCount = 0;
  friend bool operator==(const PrintPage&, const PrintPage&) = default;
};

// Cuts the used range into pages of whole rows and columns, numbered down
// first, then over. An empty range gives no page.
std::vector<PrintPage> LayOutPages(UsedRange range);

}  // namespace preview
