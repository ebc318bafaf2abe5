// Which cells go on which printed page, and where on the paper they go.
#pragma once

#include <vector>

#include "xls/workbook_data.h"

namespace preview {

// The printed part of a sheet: from A1 to the last used row and column, merged areas whole.
struct UsedRange {
  int rows = 0;
  int columns = 0;
  bool empty() const { return rows == 0 || columns == 0; }
};

UsedRange UsedRangeOf(const xls::SheetData& sheet);

// The paper of a sheet's pages as it lies, and the sheet's scale on it, in points.
struct PageFrame {
  double paperWidth = 0;
  double paperHeight = 0;
  double scale = 1;  // the zoom, or what fitting to pages asks
  // The room for cells, in the sheet's own points (before the scale).
  double roomWidth = 0;
  double roomHeight = 0;
};

PageFrame FrameOf(const xls::SheetData& sheet);

// One printed page: a block of rows and columns, zero-based; the print titles print before them.
struct PrintPage {
  int number = 0;  // 1-based, as the footer shows it
  int firstRow = 0;
  int rowCount = 0;
  int firstColumn = 0;
  int columnCount = 0;
  friend bool operator==(const PrintPage&, const PrintPage&) = default;
};

// Cuts the used range into pages of whole rows and columns, as many as the room on the paper
// takes beside the print titles (at least one), numbered down first, then over. An empty
// sheet gives no page.
std::vector<PrintPage> LayOutPages(const xls::SheetData& sheet);

}  // namespace preview
