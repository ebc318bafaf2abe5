// A cell of a workbook as the calculation knows it: its sheet and its place, packed so that
// it hashes and compares at once.
#pragma once

#include <cstdint>
#include <functional>

#include "xls/workbook_data.h"

namespace formula {

struct CellKey {
  xls::SheetData* sheet;
  std::uint32_t cell;  // row << 8 | column

  static CellKey Of(xls::SheetData& sheet, xls::CellRef ref) {
    return {&sheet, static_cast<std::uint32_t>(ref.row) << 8 | ref.column};
  }
  xls::CellRef Ref() const {
    return {static_cast<std::uint16_t>(cell >> 8), static_cast<std::uint8_t>(cell & 0xFF)};
  }
  friend bool operator==(const CellKey&, const CellKey&) = default;
};

struct CellKeyHash {
  std::size_t operator()(const CellKey& key) const { return std::hash<const void*>()(key.sheet) * 31 + key.cell; }
};

}  // namespace formula
