/*
 * Builds workbooks in memory as plain WorkbookData and, for one of them, the CSV text expected
 * from it. Values go into a sheet's cell map, while formats pass through Put into the formats of
 * the same sheet. Each builder finishes a sheet before it adds the next, since adding one may
 * invalidate the reference it holds.
 */
#include "workbook_samples.h"

#include <limits>

#include "xls/utf8_text.h"
#include "xls_test_support.h"

namespace xls::testing {

// Unit i is first + i % period, so Cycle(u'a', 26, 28) ends in "zab". period must not be zero
// unless count is. A lost piece whose length is a multiple of period shows only in the total
// length.
std::u16string Cycle(char16_t first, std::size_t period, std::size_t count) {
  std::u16string text(count, u'\0');
  for (std::size_t i = 0; i < count; ++i) text[i] = static_cast<char16_t>(first + i % period);
  return text;
}

WorkbookData MixedWorkbook() {
  WorkbookData workbook;
  SheetData& first = workbook.sheets.emplace_back(SheetData{u"Zahlen \u20AC", {}});
  first.cells[{0, 0}] = 1.5;
  // Negative zero and the denormal below are not normal numbers, so NumberBits turns both into the
  // bits of plain zero in the expected dump.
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
  // Walks the shared error table, so a value added there lands in the next column of row 5 without
  // a change here.
  for (std::uint8_t column = 0; const CellErrorName& error : kCellErrorNames) first.cells[{5, column++}] = error.error;
  first.cells[{65535, 255}] = std::u16string(u"corner");
  first.cells[{65535, 0}] = std::monostate();  // empty: written as nothing
  // Stands between two filled sheets, so a reader that skips it gives the third sheet the wrong
  // index in its dump.
  workbook.sheets.push_back(SheetData{u"Empty", {}});
  SheetData& third = workbook.sheets.emplace_back(SheetData{u"\u4E2D\u6587", {}});
  third.cells[{7, 3}] = 42.0;
  third.cells[{7, 4}] = std::u16string(u"Gr\u00FC\u00DFe");
  return workbook;
}

namespace {

// Starts from a default CellFormat and lets change set only what differs. A std::monostate value
// leaves the cell map alone, which gives a formatted cell without a value. change is a plain
// function pointer, so a lambda passed here can't capture anything.
void Put(SheetData& sheet, CellRef at, CellValue value, void (*change)(CellFormat&)) {
  if (!std::holds_alternative<std::monostate>(value)) sheet.cells[at] = std::move(value);
  CellFormat format;
  change(format);
  sheet.formats.Assign(at, sheet.formats.Intern(format).value());
}

// Red is the low byte and blue the high one, so yellow, red plus green, is 0x00FFFF.
constexpr Rgb kRed = 0x0000FF, kBlue = 0xFF0000, kYellow = 0x00FFFF, kGreen = 0x008000, kPaleGreen = 0xCCFFCC;

}  // namespace

WorkbookData EveryFormatWorkbook() {
  WorkbookData workbook;
  SheetData& first = workbook.sheets.emplace_back(SheetData{u"Formats", {}});
  Put(first, {0, 0}, 1.0, [](CellFormat& f) { f.font = {u"Courier New", 280, true, true, Underline::kSingle, kRed}; });
  Put(first, {1, 0}, std::u16string(u"u"), [](CellFormat& f) { f.font.underline = Underline::kDouble, f.font.color = kBlue; });
  Put(first, {2, 0}, std::u16string(u"a"), [](CellFormat& f) { f.font.underline = Underline::kSingleAccounting; });
  Put(first, {3, 0}, std::u16string(u"\u4E2D"), [](CellFormat& f) { f.font = {u"\u5B8B\u4F53", 240, false, false, Underline::kDoubleAccounting}; });
  Put(first, {0, 1}, 2.0, [](CellFormat& f) { f.fill = {FillPattern::kSolid, kYellow}; });
  Put(first, {1, 1}, 3.0, [](CellFormat& f) { f.fill = {FillPattern::kGray50, kPaleGreen, kGreen}; });
  Put(first, {2, 1}, 4.0, [](CellFormat& f) { f.fill = {FillPattern::kThinDiagonalCrosshatch, kAutomaticColor, kRed}; });
  Put(first, {0, 2}, 5.0, [](CellFormat& f) {
    f.left = {BorderLine::kThin, kAutomaticColor};
    f.right = {BorderLine::kMedium, kRed};
    f.top = {BorderLine::kDashed, kAutomaticColor};
    f.bottom = {BorderLine::kDouble, kGreen};
  });
  Put(first, {1, 2}, 6.0, [](CellFormat& f) { f.bottom = {BorderLine::kSlantedDashDot, kBlue}, f.left = {BorderLine::kHair}; });
  Put(first, {0, 3}, std::u16string(u"w"), [](CellFormat& f) {
    f.horizontal = HorizontalAlignment::kCenter, f.vertical = VerticalAlignment::kTop, f.wrap = true;
  });
  Put(first, {1, 3}, 7.0, [](CellFormat& f) { f.rotation = 45, f.horizontal = HorizontalAlignment::kCenterAcrossSelection; });
  Put(first, {2, 3}, 8.0, [](CellFormat& f) { f.rotation = 120, f.vertical = VerticalAlignment::kDistributed; });
  Put(first, {3, 3}, std::u16string(u"s"), [](CellFormat& f) { f.rotation = kStackedLetters, f.horizontal = HorizontalAlignment::kFill; });
  Put(first, {0, 4}, 0.5, [](CellFormat& f) { f.number_format = u"0.00%"; });
  Put(first, {1, 4}, 45000.0, [](CellFormat& f) { f.number_format = u"m/d/yyyy"; });
  Put(first, {2, 4}, 1234.5, [](CellFormat& f) { f.number_format = u"\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)"; });
  Put(first, {3, 4}, 7.0, [](CellFormat& f) { f.number_format = u"#,##0 \u20AC"; });
  Put(first, {4, 4}, std::u16string(u"t"), [](CellFormat& f) { f.number_format = u"@"; });
  for (std::uint8_t column = 5; column < 8; ++column) {
    Put(first, {0, column}, std::monostate{}, [](CellFormat& f) { f.fill = {FillPattern::kSolid, kPaleGreen}; });
  }
  Put(first, {9, 9}, std::monostate{}, [](CellFormat& f) { f.right = {BorderLine::kThick, kAutomaticColor}; });
  SheetData& second = workbook.sheets.emplace_back(SheetData{u"More", {}});
  // Equal to the format of {0, 1} on the first sheet, but interned separately in this sheet's own
  // formats.
  Put(second, {4, 0}, 9.0, [](CellFormat& f) { f.fill = {FillPattern::kSolid, kYellow}; });
  Put(second, {4, 1}, true, [](CellFormat& f) { f.font.bold = true; });
  second.cells[{5, 0}] = u"plain";
  return workbook;
}

WorkbookData FullHeightWorkbook() {
  WorkbookData workbook;
  SheetData& sheet = workbook.sheets.emplace_back(SheetData{u"Full", {}});
  // The counter is an int because a std::uint16_t would wrap from 65535 to 0 and never end the
  // loop.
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
    // Twice the cell's value, kept in integers so that no floating-point printing is involved. In
    // column 3, row 3 gives 9 and so 4.5, while row 4 gives 10 and so 5. row must not be negative.
    int twice = row + 2 * column;
    line += "," + std::to_string(twice / 2) + (twice % 2 ? ".5" : "");
  }
  return line;
}

}  // namespace xls::testing
