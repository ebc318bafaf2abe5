#include "workbook_samples.h"

#include <limits>

#include "xls/utf8_text.h"
#include "xls_test_support.h"

namespace xls::testing {

std::u16string Cycle(char16_t first, std::size_t period, std::size_t count) {
  std::u16string text(count, u'\0');
  for (std::size_t i = 0; i < count; ++i) text[i] = static_cast<char16_t>(first + i % period);
  return text;
}

WorkbookData MixedWorkbook() {
  WorkbookData workbook;
  SheetData& first = workbook.sheets.emplace_back(SheetData{u"Zahlen \u20AC", {}});
  first.cells[{0, 0}] = 1.5;
  first.cells[{0, 1}] = -0.0;
  first.cells[{0, 2}] = std::numeric_limits<double>::max();
  first.cells[{0, 3}] = std::numeric_limits<double>::denorm_min();
  first.cells[{0, 4}] = 0.1;
  first.cells[{0, 5}] = -123456789.125;
  first.cells[{1, 0}] = true;
  first.cells[{1, 1}] = false;
  first.cells[{2, 0}] = std::u16string();                        // zero units
  first.cells[{2, 1}] = std::u16string(u"Gr\u00FC\u00DFe");      // Latin-1, compressed
  first.cells[{2, 2}] = std::u16string(u"\u20AC \u4E2D\u6587");  // beyond Latin-1, 16-bit
  first.cells[{2, 3}] = std::u16string(u"\U0001F600 pair");      // a surrogate pair
  first.cells[{2, 4}] = std::u16string(u"Gr\u00FC\u00DFe");      // the same text again, one table entry
  first.cells[{3, 0}] = Cycle(u'a', 26, kMaxTextUnits);
  first.cells[{4, 0}] = Cycle(u'\u4E00', 500, kMaxTextUnits);
  for (std::uint8_t column = 0; const CellErrorName& error : kCellErrorNames) first.cells[{5, column++}] = error.error;
  first.cells[{65535, 255}] = std::u16string(u"corner");
  first.cells[{65535, 0}] = std::monostate();  // empty: written as nothing
  workbook.sheets.push_back(SheetData{u"Empty", {}});
  SheetData& third = workbook.sheets.emplace_back(SheetData{u"\u4E2D\u6587", {}});
  third.cells[{7, 3}] = 42.0;
  third.cells[{7, 4}] = std::u16string(u"Gr\u00FC\u00DFe");
  return workbook;
}

WorkbookData FullHeightWorkbook() {
  WorkbookData workbook;
  SheetData& sheet = workbook.sheets.emplace_back(SheetData{u"Full", {}});
  for (int row = 0; row < 65536; ++row) {
    auto at = [&](int column) { return CellRef{static_cast<std::uint16_t>(row), static_cast<std::uint8_t>(column)}; };
    std::string ascii = std::to_string(row);
    std::u16string digits(ascii.begin(), ascii.end());
    sheet.cells[at(0)] = static_cast<double>(row);
    sheet.cells[at(1)] = u"row" + digits;
    sheet.cells[at(2)] = u"\u20AC" + digits;
    for (int column = 3; column < 8; ++column) sheet.cells[at(column)] = row * 0.5 + column;
  }
  return workbook;
}

std::string FullHeightCsvLine(int row) {
  std::string line = std::to_string(row) + ",row" + std::to_string(row) + "," + Utf8FromUtf16(u"\u20AC") + std::to_string(row);
  for (int column = 3; column < 8; ++column) {
    int twice = row + 2 * column;
    line += "," + std::to_string(twice / 2) + (twice % 2 ? ".5" : "");
  }
  return line;
}

}  // namespace xls::testing
