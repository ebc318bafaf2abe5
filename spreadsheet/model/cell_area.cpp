/*
 * Converts between rectangles of cells and their text addresses. Parsing splits the text at the
 * colon, reads each half as a corner and spans the two, so the corners may come in any order.
 * Writing picks the whole-column, whole-row or cell form from the area's shape, in A1 or R1C1
 * style. Rows and columns count from 1 throughout, which leaves 0 free to mean an absent part.
 */
#include "cell_area.h"

#include <algorithm>

namespace model {
namespace {

// Only ASCII letters are folded, so IsLetter refuses accented and other letters.
char16_t Upper(char16_t unit) { return (unit >= u'a' && unit <= u'z') ? unit - u'a' + u'A' : unit; }
bool IsLetter(char16_t unit) { return Upper(unit) >= u'A' && Upper(unit) <= u'Z'; }
bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// One side of an address: a column, a row, or both; 0 for the part absent.
struct Corner {
  int32_t row = 0;
  int32_t column = 0;
};

// Reads an optional "$", letters, another "$" and digits in one pass: "$B$7" gives column 2 and
// row 7, "C" gives column 3 and row 0.
std::optional<Corner> ParseCorner(std::u16string_view text) {
  std::size_t at = 0;
  auto skipDollar = [&] {
    if (at < text.size() && text[at] == u'$') ++at;
  };
  skipDollar();
  std::size_t letters = at;
  while (at < text.size() && IsLetter(text[at])) ++at;
  Corner corner;
  if (at > letters) {
    corner.column = ColumnNumber(text.substr(letters, at - letters));
    // ColumnNumber gives 0 for more than three letters, and can also return a column beyond this
    // sheet, so both ends are checked.
    if (corner.column == 0 || corner.column > kSheetColumns) return std::nullopt;
    skipDollar();
  }
  std::size_t digits = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  if (at > digits) {
    // Five digits at most keep the sum below within int32_t, whatever the length of the text. A
    // leading zero is refused, which also rules out row 0.
    if (at - digits > 5 || text[digits] == u'0') return std::nullopt;
    int32_t row = 0;
    for (std::size_t i = digits; i < at; ++i) row = row * 10 + (text[i] - u'0');
    if (row > kSheetRows) return std::nullopt;
    corner.row = row;
  }
  // Characters left over, or a half with neither row nor column, make the text no address.
  if (at != text.size() || (corner.row == 0 && corner.column == 0)) return std::nullopt;
  return corner;
}

std::u16string NumberText(int32_t number) {
  std::u16string text;
  for (char digit : std::to_string(number)) text.push_back(static_cast<char16_t>(digit));
  return text;
}

// "R7", "R", "R[-2]": the letter, then the number or the offset from `base`.
std::u16string R1C1Part(char16_t letter, int32_t number, bool absolute, int32_t base) {
  std::u16string part(1, letter);
  if (absolute) return part.append(NumberText(number));
  // With base 9, row 7 becomes "R[-2]" and row 9 a bare "R".
  if (number != base) part.append(u"[").append(NumberText(number - base)).append(u"]");
  return part;
}

std::u16string AddressWith(const CellArea& area, std::u16string_view rowDollar, std::u16string_view columnDollar) {
  std::u16string d(columnDollar), r(rowDollar);
  bool wholeColumns = area.firstRow == 1 && area.rows == kSheetRows;
  bool wholeRows = area.firstColumn == 1 && area.columns == kSheetColumns;
  // The whole sheet is both whole columns and whole rows, so it takes neither short form and is
  // written from its first cell to its last.
  if (wholeColumns && !wholeRows)
    return d + ColumnName(area.firstColumn) + u":" + d + ColumnName(area.LastColumn());
  if (wholeRows && !wholeColumns) return r + NumberText(area.firstRow) + u":" + r + NumberText(area.LastRow());
  auto cell = [&](int32_t row, int32_t column) { return d + ColumnName(column) + r + NumberText(row); };
  std::u16string first = cell(area.firstRow, area.firstColumn);
  if (area.IsOneCell()) return first;
  return first + u":" + cell(area.LastRow(), area.LastColumn());
}

}  // namespace

// For C3 and A1 this gives row 1, column 1, 3 rows and 3 columns.
CellArea CellArea::Spanning(const CellArea& a, const CellArea& b) {
  int32_t top = std::min(a.firstRow, b.firstRow), left = std::min(a.firstColumn, b.firstColumn);
  int32_t bottom = std::max(a.LastRow(), b.LastRow()), right = std::max(a.LastColumn(), b.LastColumn());
  return {top, left, bottom - top + 1, right - left + 1};
}

// An area with no rows or no columns does not fit, even if its first cell lies on the sheet.
bool CellArea::FitsSheet() const {
  return firstRow >= 1 && firstColumn >= 1 && rows >= 1 && columns >= 1 && LastRow() <= kSheetRows &&
         LastColumn() <= kSheetColumns;
}

// There is no digit for zero, hence the 1 taken off at each step: 28 gives "B" with 1 left, then
// "A", so "AB". Zero or less gives an empty text.
std::u16string ColumnName(int32_t column) {
  std::u16string name;
  for (int32_t rest = column; rest > 0; rest = (rest - 1) / 26)
    name.insert(name.begin(), static_cast<char16_t>(u'A' + (rest - 1) % 26));
  return name;
}

// "AB" is 1 * 26 + 2 = 28. The limit of three letters keeps the result small; the sheet's own
// limit is left to the caller.
int32_t ColumnNumber(std::u16string_view letters) {
  if (letters.empty() || letters.size() > 3) return 0;
  int32_t column = 0;
  for (char16_t unit : letters) {
    if (!IsLetter(unit)) return 0;
    column = column * 26 + (Upper(unit) - u'A' + 1);
  }
  return column;
}

std::optional<CellArea> ParseAddress(std::u16string_view address) {
  std::size_t colon = address.find(u':');
  std::u16string_view firstText = address.substr(0, colon);
  // Without a colon both halves are the same text, so "B7" spans itself. A second colon stays in
  // this half and makes ParseCorner refuse it.
  std::u16string_view lastText = colon == std::u16string_view::npos ? firstText : address.substr(colon + 1);
  auto first = ParseCorner(firstText);
  auto last = ParseCorner(lastText);
  if (!first || !last) return std::nullopt;
  bool firstCell = first->row != 0 && first->column != 0, lastCell = last->row != 0 && last->column != 0;
  CellArea a, b;
  // Both halves must be of one kind, so "A1:C" is refused. Whole columns and rows also need the
  // colon: "A:A" is an address and "A" is not.
  if (firstCell && lastCell) {
    a = CellArea::OneCell(first->row, first->column);
    b = CellArea::OneCell(last->row, last->column);
  } else if (colon != std::u16string_view::npos && first->row == 0 && last->row == 0) {
    a = {1, first->column, kSheetRows, 1};
    b = {1, last->column, kSheetRows, 1};
  } else if (colon != std::u16string_view::npos && first->column == 0 && last->column == 0) {
    a = {first->row, 1, 1, kSheetColumns};
    b = {last->row, 1, 1, kSheetColumns};
  } else {
    return std::nullopt;
  }
  return CellArea::Spanning(a, b);
}

// Seen from base B2, a fully relative A1:C3 is "R[-1]C[-1]:R[1]C[1]".
std::u16string R1C1Address(const CellArea& area, bool rowAbsolute, bool columnAbsolute, const CellArea& base) {
  auto row = [&](int32_t number) { return R1C1Part(u'R', number, rowAbsolute, base.firstRow); };
  auto column = [&](int32_t number) { return R1C1Part(u'C', number, columnAbsolute, base.firstColumn); };
  bool wholeColumns = area.firstRow == 1 && area.rows == kSheetRows;
  bool wholeRows = area.firstColumn == 1 && area.columns == kSheetColumns;
  // Equal ends are written once, so a single whole column is "C1" here where the A1 style gives
  // "$A:$A".
  auto span = [](std::u16string first, std::u16string last) { return first == last ? first : first + u":" + last; };
  if (wholeColumns && !wholeRows) return span(column(area.firstColumn), column(area.LastColumn()));
  if (wholeRows && !wholeColumns) return span(row(area.firstRow), row(area.LastRow()));
  return span(row(area.firstRow) + column(area.firstColumn), row(area.LastRow()) + column(area.LastColumn()));
}

// The two flags are independent: B7 with only the column absolute is "$B7".
std::u16string Address(const CellArea& area, bool rowAbsolute, bool columnAbsolute) {
  return AddressWith(area, rowAbsolute ? u"$" : u"", columnAbsolute ? u"$" : u"");
}

std::u16string RelativeAddress(const CellArea& area) { return Address(area, false, false); }

}  // namespace model
