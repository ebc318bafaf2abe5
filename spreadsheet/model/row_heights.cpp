/*
 * Sizes rows to their contents and writes the result into the sheet's layout.
 * FitAutomaticRowHeights picks the rows of an area and passes over those set by hand;
 * FitRowHeight, called directly, replaces such a height too, with what FittedRowHeight measures.
 * Areas count rows from 1, while cells, formats and layout count from 0.
 */
#include "row_heights.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <span>
#include <string>

#include "cell_text_extent.h"
#include "celltext/shown_text.h"
#include "merged_areas.h"

namespace model {

double FittedRowHeight(const xls::SheetData& sheet, std::uint16_t row) {
  const xls::SheetLayout& layout = sheet.layout;
  std::map<std::uint8_t, std::u16string> shown;
  for (auto cell = sheet.cells.lower_bound({row, 0}); cell != sheet.cells.end() && cell->first.row == row; ++cell) {
    shown[cell->first.column] = celltext::ShownText(cell->second, sheet.formats.At(cell->first).number_format);
  }
  std::span<const std::uint16_t> formats = sheet.formats.Row(row);
  for (std::size_t column = 0; column < formats.size(); ++column) {
    // try_emplace keeps a text already there and adds an empty one for a formatted cell without a
    // value.
    if (formats[column] != 0) shown.try_emplace(static_cast<std::uint8_t>(column));
  }
  double height = 0;
  for (const auto& [column, text] : shown) {
    if (MergedAreaAt(layout, row + 1, column + 1)) continue;
    double room = xls::ColumnPoints(layout.ColumnWidth(column)) - 2 * celltext::kCellPadding;
    height = std::max(height, TextExtentDown(text, sheet.formats.At({row, column}), room));
  }
  // Rounded to twentieths: 12.77 gives 255.4, then 255, then 12.75.
  return height == 0 ? xls::kStandardRowHeight : std::round(height * 20) / 20;
}

void FitRowHeight(xls::SheetData& sheet, std::uint16_t row) {
  double height = FittedRowHeight(sheet, row);
  if (height == xls::kStandardRowHeight)
    sheet.layout.rowHeights.erase(row);
  else
    sheet.layout.rowHeights[row] = {height, false};
}

void FitAutomaticRowHeights(xls::SheetData& sheet, const CellArea& area) {
  // Rows past the last with a value, a format or a height of their own fit the standard height.
  std::size_t used = sheet.formats.RowsInUse();
  if (!sheet.cells.empty()) used = std::max<std::size_t>(used, sheet.cells.rbegin()->first.row + 1u);
  if (!sheet.layout.rowHeights.empty()) used = std::max<std::size_t>(used, sheet.layout.rowHeights.rbegin()->first + 1u);
  // The last index plus one is also the last row counted from 1: with the last value at index 9,
  // an area of rows 1 to 65536 stops at row 10.
  auto last = static_cast<int32_t>(std::min<std::size_t>(area.LastRow(), used));
  for (int32_t row = area.firstRow; row <= last; ++row) {
    auto line = static_cast<std::uint16_t>(row - 1);
    auto own = sheet.layout.rowHeights.find(line);
    if (own != sheet.layout.rowHeights.end() && own->second.custom) continue;
    FitRowHeight(sheet, line);
  }
}

}  // namespace model
