// A cell's place on a sheet.
#pragma once

#include <compare>
#include <cstdint>

namespace xls {

// A cell position, zero-based; ordered row by row, as the file stores cells.
struct CellRef {
  std::uint16_t row = 0;
  std::uint8_t column = 0;
  friend auto operator<=>(const CellRef&, const CellRef&) = default;
};

}  // namespace xls
