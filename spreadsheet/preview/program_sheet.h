// The sheet the program fills: "Sheet4" with "Cell A1".."Cell E50",
// 1.1..55 and the currency texts of its 50 amounts; what the preview sample
// prints and the benchmarks draw.
#pragma once

#include <array>
#include <cstdlib>
#include <string>

#include "xls/workbook_data.h"

namespace preview {

// The amounts the program draws for rows 1 to 50.
inline constexpr std::array<int, 50> kProgramAmounts = {
    938,  -597, 39,   -736, 749,  -951, -49,  903,  -363, 539,  379,  758,  -400,
    244,  653,  339,  -67,  923,  -557, 917,  102,  941,  -742, -99,  992,  -614,
    371,  335,  -255, -848, 629,  -152, -77,  604,  138,  -79,  -806, 898,  269,
    799,  -723, 573,  960,  -99,  -648, -511, 797,  62,   666,  718};

inline xls::SheetData ProgramSheet() {
  auto ascii = [](const std::string& text) { return std::u16string(text.begin(), text.end()); };
  xls::SheetData sheet{u"Sheet4", {}};
  for (int row = 1; row <= 50; ++row) {
    const auto r = static_cast<std::uint16_t>(row - 1);
    for (int column = 1; column <= 5; ++column) {
      sheet.cells[{r, static_cast<std::uint8_t>(column - 1)}] =
          ascii("Cell " + std::string(1, static_cast<char>(64 + column)) + std::to_string(row));
    }
    sheet.cells[{r, 5}] = row / 10.0 + row;
    const int amount = kProgramAmounts[row - 1];
    sheet.cells[{r, 6}] =
        ascii("$" + std::string(amount < 0 ? "-" : "") + std::to_string(std::abs(amount)) + ".00");
  }
  return sheet;
}

}  // namespace preview
