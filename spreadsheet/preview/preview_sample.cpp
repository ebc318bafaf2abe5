// preview_sample FOLDER: writes the print preview of the sheet the program
// fills ("Sheet4" of "Book1": "Cell A1".."Cell E50", 1.1..55, the amounts)
// into FOLDER and prints the names of the pages written.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "print_preview.h"

namespace {

// The amounts the program draws for rows 1 to 50.
constexpr std::array<int, 50> kAmounts = {
    938,  -597, 39,   -736, 749,  -951, -49,  903,  -363, 539,  379,  758,  -400,
    244,  653,  339,  -67,  923,  -557, 917,  102,  941,  -742, -99,  992,  -614,
    371,  335,  -255, -848, 629,  -152, -77,  604,  138,  -79,  -806, 898,  269,
    799,  -723, 573,  960,  -99,  -648, -511, 797,  62,   666,  718};

std::u16string Ascii(const std::string& text) { return {text.begin(), text.end()}; }

xls::SheetData ProgramSheet() {
  xls::SheetData sheet{u"Sheet4", {}};
  for (int row = 1; row <= 50; ++row) {
    const auto r = static_cast<std::uint16_t>(row - 1);
    for (int column = 1; column <= 5; ++column) {
      sheet.cells[{r, static_cast<std::uint8_t>(column - 1)}] =
          Ascii("Cell " + std::string(1, static_cast<char>(64 + column)) + std::to_string(row));
    }
    sheet.cells[{r, 5}] = row / 10.0 + row;
    const int amount = kAmounts[row - 1];
    sheet.cells[{r, 6}] =
        Ascii("$" + std::string(amount < 0 ? "-" : "") + std::to_string(std::abs(amount)) + ".00");
  }
  return sheet;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: preview_sample FOLDER\n");
    return 2;
  }
  const preview::PreviewResult result = preview::PrintPreviewSheet(u"Book1", ProgramSheet(), argv[1]);
  if (!result.ok()) {
    std::fprintf(stderr, "preview_sample: %s\n", result.message.c_str());
    return 1;
  }
  for (const auto& page : result.pages) std::printf("%s\n", page.string().c_str());
  return 0;
}
