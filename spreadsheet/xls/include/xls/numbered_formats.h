// The formats a file numbers (its XFs, its cell formats), entered into a sheet's table of
// formats as its cells name them: each number once, on first sight.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "xls/cell_format.h"
#include "xls/sheet_formats.h"

namespace xls {

class NumberedFormats {
 public:
  NumberedFormats(const std::vector<CellFormat>& formats, SheetFormats& sheet)
      : formats_(formats), sheet_(sheet), index_of_(formats.size(), kNotSeen) {}

  // Gives the cell at `at` the format numbered `number`; a number the file lacks leaves the
  // default. False when the sheet's table is full.
  bool Assign(CellRef at, std::size_t number);

 private:
  static constexpr std::uint16_t kNotSeen = 0xFFFF;

  const std::vector<CellFormat>& formats_;
  SheetFormats& sheet_;
  std::vector<std::uint16_t> index_of_;  // kNotSeen until the number's first cell
};

}  // namespace xls
