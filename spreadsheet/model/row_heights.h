// Rows whose height follows their cells: the height a row fits, and the rows that take it
// again when their fonts change, as the application's rows follow their tallest font.
#pragma once

#include <cstdint>

#include "cell_area.h"
#include "xls/workbook_data.h"

namespace model {

// The height a row fits: that of the tallest of its cells, each shown in its own font,
// rotation and wrapping, a formatted cell without a value by its font's line; merged cells do
// not count. A row with none has the standard height.
double FittedRowHeight(const xls::SheetData& sheet, std::uint16_t row);

// The row takes the height it fits, the standard height being none of its own.
void FitRowHeight(xls::SheetData& sheet, std::uint16_t row);

// Each row of the area whose height nobody set takes the height it fits; a row set by hand
// keeps its height.
void FitAutomaticRowHeights(xls::SheetData& sheet, const CellArea& area);

}  // namespace model
