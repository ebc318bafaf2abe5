/*
 * Finds which formulas depend on a cell through an area, without scanning every area. Each area is
 * filed under all the blocks it touches in one grid, chosen by its size, and a lookup checks the
 * one block around the cell in each grid. Add and Remove must choose the same grid for the same
 * area, so the shifts may not change while entries exist.
 */
#include "formula/area_dependents.h"

#include <algorithm>

namespace formula {
namespace {

// Beyond this many blocks of a grid an area goes to the next, coarser one.
constexpr int kMostBlocks = 8;

}  // namespace

template <class Visit>
void AreaDependents::ForEachBlock(const Grid& grid, const SheetArea& area, Visit visit) {
  for (int row = area.firstRow >> grid.rowShift; row <= area.lastRow >> grid.rowShift; ++row)
    for (int column = area.firstColumn >> grid.columnShift; column <= area.lastColumn >> grid.columnShift; ++column)
      visit(Block{area.sheet, static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column)});
}

AreaDependents::Grid& AreaDependents::GridFor(const SheetArea& area) {
  for (Grid& grid : grids_) {
    // Counts blocks touched, not cells: with a row shift of 4, rows 10 to 40 touch blocks 0 to 2,
    // which is 3.
    int rows = (area.lastRow >> grid.rowShift) - (area.firstRow >> grid.rowShift) + 1;
    int columns = (area.lastColumn >> grid.columnShift) - (area.firstColumn >> grid.columnShift) + 1;
    if (rows * columns <= kMostBlocks) return grid;
  }
  // The last grid takes whatever fits no other, however many blocks that needs.
  return grids_.back();
}

void AreaDependents::Add(const SheetArea& area, const CellKey& dependent) {
  Grid& grid = GridFor(area);
  ForEachBlock(grid, area, [&](const Block& block) { grid.blocks[block].push_back({area, dependent}); });
}

void AreaDependents::Remove(const SheetArea& area, const CellKey& dependent) {
  Grid& grid = GridFor(area);
  ForEachBlock(grid, area, [&](const Block& block) {
    auto found = grid.blocks.find(block);
    if (found == grid.blocks.end()) return;
    std::vector<Entry>& entries = found->second;
    // The sheet needs no comparison because it is part of the block's key. One entry goes per
    // block, so an area added twice has to be removed twice.
    auto entry = std::ranges::find_if(entries, [&](const Entry& e) {
      return e.dependent == dependent && e.area.firstRow == area.firstRow && e.area.lastRow == area.lastRow &&
             e.area.firstColumn == area.firstColumn && e.area.lastColumn == area.lastColumn;
    });
    if (entry != entries.end()) entries.erase(entry);
    if (entries.empty()) grid.blocks.erase(found);
  });
}

// Appends to out without clearing it. A dependent with several areas over the cell is listed once
// for each.
void AreaDependents::Find(const CellKey& cell, std::vector<CellKey>& out) const {
  xls::CellRef ref = cell.Ref();
  for (const Grid& grid : grids_) {
    if (grid.blocks.empty()) continue;
    auto found = grid.blocks.find(
        Block{cell.sheet, static_cast<std::uint32_t>(ref.row >> grid.rowShift), static_cast<std::uint32_t>(ref.column >> grid.columnShift)});
    if (found == grid.blocks.end()) continue;
    // A block can be larger than the area filed in it, so sharing a block does not prove that the
    // cell is inside.
    for (const Entry& entry : found->second)
      if (entry.area.Contains(cell.sheet, ref.row, ref.column)) out.push_back(entry.dependent);
  }
}

void AreaDependents::ForgetSheet(const xls::SheetData& sheet) {
  // Drops areas that lie on the sheet; entries whose dependent is on it but whose area is
  // elsewhere remain.
  for (Grid& grid : grids_) std::erase_if(grid.blocks, [&](const auto& block) { return block.first.sheet == &sheet; });
}

}  // namespace formula
