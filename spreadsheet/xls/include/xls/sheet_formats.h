// The formats of one sheet's cells: a table of the distinct formats, and for each cell which of
// them it has. A cell nobody formatted has the default format, index 0. Two bytes a formatted
// cell, so that 65,536 rows of formatted cells stay small and each look-up is two steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "xls/cell_format.h"
#include "xls/cell_ref.h"

namespace xls {

class SheetFormats {
 public:
  // Distinct formats a sheet holds at most, the default included, as in the application.
  static constexpr std::size_t kMaxFormats = 4000;

  SheetFormats();

  const CellFormat& operator[](std::uint16_t index) const { return table_[index]; }
  std::size_t size() const { return table_.size(); }

  // The index of `format`, added on first sight; nothing when the table is full.
  std::optional<std::uint16_t> Intern(const CellFormat& format);
  // Drops the formats no cell has any more, renumbering the rest in their order.
  void DropUnused();

  std::uint16_t IndexAt(CellRef at) const {
    if (at.row >= rows_.size()) return 0;
    const std::vector<std::uint16_t>& row = rows_[at.row];
    return at.column < row.size() ? row[at.column] : 0;
  }
  const CellFormat& At(CellRef at) const { return table_[IndexAt(at)]; }
  void Assign(CellRef at, std::uint16_t index);

  // Rows 0 to RowsInUse() - 1 may hold formatted cells; Row(r) gives the index of each cell of
  // row r from column A on, the cells after its end having the default.
  std::size_t RowsInUse() const { return rows_.size(); }
  std::span<const std::uint16_t> Row(std::uint16_t row) const {
    return row < rows_.size() ? std::span<const std::uint16_t>(rows_[row]) : std::span<const std::uint16_t>();
  }

 private:
  std::vector<CellFormat> table_;
  std::map<CellFormat, std::uint16_t> indexes_;
  std::vector<std::vector<std::uint16_t>> rows_;
};

}  // namespace xls
