// Where the application's keyboard moves go over a sheet's cells: End (the
// edge of the block of filled cells, or the next filled cell, in one
// direction) and CurrentRegion (the block bounded by empty rows and columns).
#pragma once

#include <optional>

#include "cell_area.h"
#include "xls/workbook_data.h"

namespace model {

// The application's XlDirection values.
enum class Direction { kUp = -4162, kDown = -4121, kToLeft = -4159, kToRight = -4161 };
std::optional<Direction> DirectionOf(int32_t value);

// From the cell `from` (row and column from 1) as End+arrow moves: along
// filled cells to the last of them, or across empty ones to the next filled
// cell, or to the sheet's edge.
CellArea EndOf(const xls::SheetData& sheet, const CellArea& from, Direction direction);

// The smallest area holding `area` whose surrounding rows and columns (the
// corners too) hold no filled cell.
CellArea CurrentRegionOf(const xls::SheetData& sheet, const CellArea& area);

// Whether the cell (row and column from 1) holds a value.
bool Filled(const xls::SheetData& sheet, int32_t row, int32_t column);

// The area grown a row or a column at a time while the line beside it holds a value: the
// block AutoFilter takes for one cell.
CellArea FilledBlockAround(const xls::SheetData& sheet, CellArea block);

}  // namespace model
