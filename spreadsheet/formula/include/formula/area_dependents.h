// The formulas that read areas of more than one cell, found from a changed cell without
// looking at the formulas whose areas lie elsewhere. Each area is filed under the blocks it
// overlaps of the finest of three grids (64 rows by 4 columns, 1,024 by 32, the whole sheet)
// on which it overlaps few, so a cell's dependents are among the entries of its three blocks.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "formula/cell_key.h"
#include "formula/value.h"

namespace formula {

class AreaDependents {
 public:
  void Add(const SheetArea& area, const CellKey& dependent);
  void Remove(const SheetArea& area, const CellKey& dependent);
  // Appends the formulas that read an area holding the cell.
  void Find(const CellKey& cell, std::vector<CellKey>& out) const;
  // Every area on the sheet, for a sheet that goes away.
  void ForgetSheet(const xls::SheetData& sheet);

 private:
  struct Entry {
    SheetArea area;
    CellKey dependent;
  };
  struct Block {
    const xls::SheetData* sheet;
    std::uint32_t row, column;
    friend bool operator==(const Block&, const Block&) = default;
  };
  struct BlockHash {
    std::size_t operator()(const Block& block) const {
      return std::hash<const void*>()(block.sheet) ^ (std::size_t{block.row} << 16 | block.column) * 0x9E3779B97F4A7C15u;
    }
  };
  struct Grid {
    int rowShift, columnShift;
    std::unordered_map<Block, std::vector<Entry>, BlockHash> blocks;
  };

  // The finest grid on which the area overlaps few blocks.
  Grid& GridFor(const SheetArea& area);
  template <class Visit>
  static void ForEachBlock(const Grid& grid, const SheetArea& area, Visit visit);

  std::array<Grid, 3> grids_{{{6, 2, {}}, {10, 5, {}}, {16, 8, {}}}};
};

}  // namespace formula
