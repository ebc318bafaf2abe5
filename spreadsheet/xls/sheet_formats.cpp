/*
 * Keeps each distinct cell format once and lets cells refer to it by index, where 0 is the default
 * format and also stands for no format.
 */
#include "xls/sheet_formats.h"

namespace xls {

SheetFormats::SheetFormats() : table_(1) { indexes_.emplace(table_.front(), 0); }

std::optional<std::uint16_t> SheetFormats::Intern(const CellFormat& format) {
  if (auto found = indexes_.find(format); found != indexes_.end()) return found->second;
  if (table_.size() == kMaxFormats) return std::nullopt;
  auto index = static_cast<std::uint16_t>(table_.size());
  table_.push_back(format);
  indexes_.emplace(format, index);
  return index;
}

void SheetFormats::Assign(CellRef at, std::uint16_t index) {
  // Clearing a cell that has no format must not lengthen the rows.
  if (index == 0 && IndexAt(at) == 0) return;
  if (at.row >= rows_.size()) rows_.resize(at.row + 1u);
  std::vector<std::uint16_t>& row = rows_[at.row];
  if (at.column >= row.size()) row.resize(at.column + 1u, 0);
  row[at.column] = index;
}

// Indexes handed out by Intern before this call may no longer hold after it. With four formats and
// cells using only 2, the marks are 1, 0, 1, 0 and index 2 turns into 1.
void SheetFormats::DropUnused() {
  std::vector<std::uint16_t> renumbered(table_.size(), 0);
  renumbered[0] = 1;
  for (const std::vector<std::uint16_t>& row : rows_) {
    for (std::uint16_t index : row) renumbered[index] = 1;
  }
  std::vector<CellFormat> kept;
  indexes_.clear();
  for (std::size_t old = 0; old < table_.size(); ++old) {
    if (!renumbered[old]) continue;
    renumbered[old] = static_cast<std::uint16_t>(kept.size());
    indexes_.emplace(table_[old], renumbered[old]);
    kept.push_back(std::move(table_[old]));
  }
  table_ = std::move(kept);
  for (std::vector<std::uint16_t>& row : rows_) {
    for (std::uint16_t& index : row) index = renumbered[index];
  }
}

}  // namespace xls
