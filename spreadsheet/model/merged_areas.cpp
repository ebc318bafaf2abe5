/*
 * Keeps a sheet's list of merged blocks free of overlaps while areas are merged, split and
 * queried. Callers work in 1-based areas with sizes, the stored blocks are 0-based with inclusive
 * ends, and BlockOf and AreaOf convert between them. MergeArea upholds the rule by absorbing every
 * block it meets, and the lookup and coverage functions depend on it.
 */
#include "merged_areas.h"

#include <algorithm>

namespace model {
namespace {

bool Overlap(const CellArea& a, const CellArea& b) {
  return a.firstRow <= b.LastRow() && b.firstRow <= a.LastRow() && a.firstColumn <= b.LastColumn() &&
         b.firstColumn <= a.LastColumn();
}

// Both ends are inclusive, hence the + 1: rows 1 to 3 and 2 to 5 share 3 - 2 + 1 = 2 rows.
int64_t OverlapCells(const CellArea& a, const CellArea& b) {
  if (!Overlap(a, b)) return 0;
  int64_t rows = std::min(a.LastRow(), b.LastRow()) - std::max(a.firstRow, b.firstRow) + 1;
  int64_t columns = std::min(a.LastColumn(), b.LastColumn()) - std::max(a.firstColumn, b.firstColumn) + 1;
  return rows * columns;
}

void ClearAllButTopLeft(xls::SheetData& sheet, const CellArea& area) {
  for (int32_t row = area.firstRow; row <= area.LastRow(); ++row) {
    // Cell keys are 0-based and ordered by row, then column, so each row's scan starts at its
    // first stored cell in the area and visits no empty ones.
    auto cell = sheet.cells.lower_bound({static_cast<std::uint16_t>(row - 1), static_cast<std::uint8_t>(area.firstColumn - 1)});
    while (cell != sheet.cells.end() && cell->first.row == row - 1 && cell->first.column <= area.LastColumn() - 1) {
      bool topLeft = row == area.firstRow && cell->first.column == area.firstColumn - 1;
      cell = topLeft ? std::next(cell) : sheet.cells.erase(cell);
    }
  }
}

}  // namespace

// The area must lie within 65536 rows and 256 columns, or the casts wrap: column 257 would become
// 0. B2:C4 gives rows 1 to 3 and columns 1 to 2.
xls::CellBlock BlockOf(const CellArea& area) {
  return {static_cast<std::uint16_t>(area.firstRow - 1), static_cast<std::uint16_t>(area.LastRow() - 1),
          static_cast<std::uint8_t>(area.firstColumn - 1), static_cast<std::uint8_t>(area.LastColumn() - 1)};
}

CellArea AreaOf(const xls::CellBlock& block) {
  return {block.firstRow + 1, block.firstColumn + 1, block.lastRow - block.firstRow + 1,
          block.lastColumn - block.firstColumn + 1};
}

void MergeArea(xls::SheetData& sheet, const CellArea& area) {
  if (area.IsOneCell()) return;
  // Taking in one merged area can reach another: grow until nothing new is touched.
  CellArea merged = area;
  auto& blocks = sheet.layout.merged;
  // Merging A1:B2 with C3:D4 listed before B2:C3 needs a second pass: the first skips C3:D4, then
  // grows to A1:C3, which now touches it. Each pass that grows removes a block, so the loop ends.
  for (bool grew = true; grew;) {
    grew = false;
    for (auto block = blocks.begin(); block != blocks.end();) {
      if (!Overlap(merged, AreaOf(*block))) {
        ++block;
        continue;
      }
      merged = CellArea::Spanning(merged, AreaOf(*block));
      block = blocks.erase(block);
      grew = true;
    }
  }
  // Waits for the final extent, as the surviving value is that of the grown area's top left cell,
  // which need not be the one of the area asked for.
  ClearAllButTopLeft(sheet, merged);
  blocks.push_back(BlockOf(merged));
}

// An area one column wide changes nothing, as each row is then a single cell. If A1:A2 is already
// merged, doing this on A1:B2 joins both rows into one block.
void MergeAreaAcross(xls::SheetData& sheet, const CellArea& area) {
  for (int32_t row = area.firstRow; row <= area.LastRow(); ++row) {
    MergeArea(sheet, {row, area.firstColumn, 1, area.columns});
  }
}

// A block goes entirely even if only one of its cells is touched; cell values are left alone.
void UnmergeArea(xls::SheetLayout& layout, const CellArea& area) {
  std::erase_if(layout.merged, [&](const xls::CellBlock& block) { return Overlap(area, AreaOf(block)); });
}

std::optional<CellArea> MergedAreaAt(const xls::SheetLayout& layout, int32_t row, int32_t column) {
  for (const xls::CellBlock& block : layout.merged) {
    CellArea merged = AreaOf(block);
    if (Overlap(merged, CellArea::OneCell(row, column))) return merged;
  }
  return std::nullopt;
}

Coverage MergedCoverage(const xls::SheetLayout& layout, const CellArea& area) {
  int64_t covered = 0;
  // The sum is exact only because blocks never overlap. In a 2 by 2 area, a merged pair covers 2
  // of 4 cells and gives kSome.
  for (const xls::CellBlock& block : layout.merged) covered += OverlapCells(area, AreaOf(block));
  if (covered == 0) return Coverage::kNone;
  return covered == area.CellCount() ? Coverage::kAll : Coverage::kSome;
}

}  // namespace model
