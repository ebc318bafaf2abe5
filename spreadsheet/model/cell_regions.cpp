/*
 * Finds edges and blocks of filled cells by testing single cells of the sheet's map. Positions
 * count from 1, and a place outside the sheet counts as empty. The region searches grow a
 * rectangle side by side and repeat until a whole pass moves nothing, because a side that moved
 * can bring new cells next to another.
 */
#include "cell_regions.h"

#include <algorithm>

namespace model {

bool Filled(const xls::SheetData& sheet, int32_t row, int32_t column) {
  // Must come before the casts, which would turn row 0 into 65535.
  if (row < 1 || row > kSheetRows || column < 1 || column > kSheetColumns) return false;
  return sheet.cells.contains({static_cast<std::uint16_t>(row - 1), static_cast<std::uint8_t>(column - 1)});
}

namespace {


// Whether any cell of rows `top` to `bottom` in columns `left` to `right` is filled.
bool AnyFilled(const xls::SheetData& sheet, int32_t top, int32_t bottom, int32_t left, int32_t right) {
  for (int32_t row = top; row <= bottom; ++row)
    for (int32_t column = left; column <= right; ++column)
      if (Filled(sheet, row, column)) return true;
  return false;
}

}  // namespace

std::optional<Direction> DirectionOf(int32_t value) {
  // Compares with the known values rather than casting, so any other number gives none.
  for (Direction direction : {Direction::kUp, Direction::kDown, Direction::kToLeft, Direction::kToRight})
    if (static_cast<int32_t>(direction) == value) return direction;
  return std::nullopt;
}

CellArea EndOf(const xls::SheetData& sheet, const CellArea& from, Direction direction) {
  bool vertical = direction == Direction::kUp || direction == Direction::kDown;
  int32_t step = (direction == Direction::kUp || direction == Direction::kToLeft) ? -1 : 1;
  int32_t edge = step < 0 ? 1 : (vertical ? kSheetRows : kSheetColumns);
  int32_t row = from.firstRow, column = from.firstColumn;
  // Refers to the coordinate that moves, so each step also changes the cell returned.
  int32_t& at = vertical ? row : column;
  auto filledAt = [&](int32_t place) { return vertical ? Filled(sheet, place, column) : Filled(sheet, row, place); };
  if (at == edge) return CellArea::OneCell(row, column);
  // With rows 1 to 3 and 6 filled, going down from row 1 stops at 3, from 3 at 6, and from 6 at
  // the sheet's last row.
  if (filledAt(at) && filledAt(at + step)) {
    while (at != edge && filledAt(at + step)) at += step;
  } else {
    at += step;
    while (at != edge && !filledAt(at)) at += step;
  }
  return CellArea::OneCell(row, column);
}

// Each side moves out while the line beyond it, corners included, has a
// filled cell; the sides are tried again until none moves.
CellArea CurrentRegionOf(const xls::SheetData& sheet, const CellArea& area) {
  int32_t top = area.firstRow, bottom = area.LastRow(), left = area.firstColumn, right = area.LastColumn();
  // These read the current sides at each call, so a line tested later already spans the growth
  // before it; the limits keep the corners on the sheet.
  auto wideLeft = [&] { return std::max(left - 1, 1); };
  auto wideRight = [&] { return std::min(right + 1, kSheetColumns); };
  auto wideTop = [&] { return std::max(top - 1, 1); };
  auto wideBottom = [&] { return std::min(bottom + 1, kSheetRows); };
  for (bool grew = true; grew;) {
    grew = false;
    for (; top > 1 && AnyFilled(sheet, top - 1, top - 1, wideLeft(), wideRight()); grew = true) --top;
    for (; bottom < kSheetRows && AnyFilled(sheet, bottom + 1, bottom + 1, wideLeft(), wideRight()); grew = true)
      ++bottom;
    for (; left > 1 && AnyFilled(sheet, wideTop(), wideBottom(), left - 1, left - 1); grew = true) --left;
    for (; right < kSheetColumns && AnyFilled(sheet, wideTop(), wideBottom(), right + 1, right + 1); grew = true)
      ++right;
  }
  return {top, left, bottom - top + 1, right - left + 1};
}

CellArea FilledBlockAround(const xls::SheetData& sheet, CellArea block) {
  for (bool grew = true; grew;) {
    grew = false;
    const int32_t top = block.firstRow, left = block.firstColumn, bottom = block.LastRow(), right = block.LastColumn();
    // Corners are left out here: with only B2 and C3 filled, B2 stays alone, while CurrentRegionOf
    // gives B2:C3. Moving the first row up needs one more row in the count, or the bottom would
    // move too.
    if (top > 1 && AnyFilled(sheet, top - 1, top - 1, left, right)) --block.firstRow, ++block.rows, grew = true;
    if (bottom < kSheetRows && AnyFilled(sheet, bottom + 1, bottom + 1, left, right)) ++block.rows, grew = true;
    if (left > 1 && AnyFilled(sheet, block.firstRow, block.LastRow(), left - 1, left - 1))
      --block.firstColumn, ++block.columns, grew = true;
    if (right < kSheetColumns && AnyFilled(sheet, block.firstRow, block.LastRow(), right + 1, right + 1))
      ++block.columns, grew = true;
  }
  return block;
}

}  // namespace model
