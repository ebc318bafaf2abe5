// How a sheet is laid out on the screen and on paper: column widths, row heights, merged
// areas, the page setup and the window's settings. Nothing set means what the application
// shows and prints for a new sheet; the defaults below are those.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace xls {

// Column widths count characters of the default font's widest digit, as ColumnWidth does; a
// width occupies whole pixels at 96 dots per inch, 7 a character plus 5 of padding. 0 hides.
inline constexpr double kStandardColumnWidth = 8.43;
inline constexpr double kMaxColumnWidth = 255;
// Row heights are in points, kept to twentieths of a point (twips) as the file keeps them.
inline constexpr double kStandardRowHeight = 12.75;
inline constexpr double kMaxRowHeight = 409;

// The pixels a column of `characters` takes, and back the width a column of `pixels` shows
// (to two decimals, as the application gives it).
int ColumnPixels(double characters);
double ColumnCharacters(int pixels);
// What a width becomes once put on a sheet: the width of the whole pixels it takes.
inline double SnappedColumnWidth(double characters) { return ColumnCharacters(ColumnPixels(characters)); }
// A column's width in points (3/4 of a pixel at 96 dots per inch).
inline double ColumnPoints(double characters) { return ColumnPixels(characters) * 0.75; }

// A row's height; `custom` when set by hand, so that it no longer follows its cells' fonts.
struct RowHeight {
  double points = kStandardRowHeight;
  bool custom = false;
  friend bool operator==(const RowHeight&, const RowHeight&) = default;
};

// A rectangle of cells, zero-based, both corners inside it.
struct CellBlock {
  std::uint16_t firstRow = 0;
  std::uint16_t lastRow = 0;
  std::uint8_t firstColumn = 0;
  std::uint8_t lastColumn = 0;
  friend bool operator==(const CellBlock&, const CellBlock&) = default;
};

// Whole rows or whole columns, zero-based, first to last.
struct LineSpan {
  std::uint16_t first = 0;
  std::uint16_t last = 0;
  friend bool operator==(const LineSpan&, const LineSpan&) = default;
};

enum class PageOrientation : std::uint8_t { kPortrait = 1, kLandscape = 2 };

// The three parts of a page header or footer, with the application's codes (&P, &N, &A, ...).
struct HeaderFooter {
  std::u16string left, center, right;
  friend bool operator==(const HeaderFooter&, const HeaderFooter&) = default;
};
// The text the file holds of the three parts, with their section codes: "&L…&C…&R…", the centre
// alone as it is; at most kMaxHeaderFooterUnits.
std::u16string HeaderFooterCodes(const HeaderFooter& parts);
inline constexpr std::size_t kMaxHeaderFooterUnits = 255;
// The three parts of such a text; text before any section code is the centre's.
HeaderFooter HeaderFooterOfCodes(std::u16string_view codes);

inline constexpr std::uint16_t kPaperLetter = 1;  // the application's paper numbers, as Setup has them
// A paper's size in points, upright; none for a number this server has no paper for.
struct PaperSize {
  double width = 0;
  double height = 0;
};
std::optional<PaperSize> PaperOf(std::uint16_t number);
inline constexpr int kMinZoom = 10;               // percent, for the page and the window
inline constexpr int kMaxZoom = 400;

struct PageSetup {
  PageOrientation orientation = PageOrientation::kPortrait;
  std::uint16_t paperSize = kPaperLetter;
  // Printed at `zoom` percent, or, with `fitToPages`, shrunk to at most `fitWide` pages across
  // and `fitTall` down (0: as many as the other leaves).
  int zoom = 100;
  bool fitToPages = false;
  int fitWide = 1;
  int fitTall = 1;
  // Points from the paper's edges; the header and footer sit headerMargin and footerMargin
  // from the top and bottom edges.
  double leftMargin = 54;
  double rightMargin = 54;
  double topMargin = 72;
  double bottomMargin = 72;
  double headerMargin = 36;
  double footerMargin = 36;
  HeaderFooter header{{}, u"&A", {}};
  HeaderFooter footer{{}, u"Page &P", {}};
  bool centerHorizontally = false;
  bool centerVertically = false;
  // Repeated on every page: rows at the top, columns on the left.
  std::optional<LineSpan> titleRows;
  std::optional<LineSpan> titleColumns;
  bool printGridlines = false;
  friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

// The sheet as its window shows it.
struct WindowSettings {
  bool gridlines = true;
  // The window split below its first splitRows rows and right of its first splitColumns
  // columns; with `frozen` those stay in place while the rest scrolls.
  std::uint16_t splitRows = 0;
  std::uint8_t splitColumns = 0;
  bool frozen = false;
  int zoom = 100;
  friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// One condition of an AutoFilter column: a cell is shown when its value compares with the
// condition's as `comparison` says; a text may hold the wildcards * and ?, ~ before one of
// them standing for the character itself. Blanks and non-blanks compare with nothing.
enum class FilterComparison : std::uint8_t {
  kLess = 1, kEqual = 2, kLessOrEqual = 3, kGreater = 4, kNotEqual = 5, kGreaterOrEqual = 6
};
inline constexpr std::size_t kMaxFilterTextUnits = 255;  // of a condition's text
struct FilterCondition {
  enum class Kind : std::uint8_t { kNumber, kText, kBoolean, kBlanks, kNonBlanks };
  Kind kind = Kind::kBlanks;
  FilterComparison comparison = FilterComparison::kEqual;
  double number = 0;
  std::u16string text;
  bool boolean = false;
  friend bool operator==(const FilterCondition&, const FilterCondition&) = default;
};
// The criteria of one column of the AutoFilter, `field` counted from the filter's first column
// (0): its conditions joined by AND, or by OR with `matchAny` (a list of values is one equality
// for each). A top or bottom filter keeps the `top` (or bottom) `count` items or percent.
struct FilterColumn {
  std::uint8_t field = 0;
  std::vector<FilterCondition> conditions;
  bool matchAny = false;
  struct Extremes {
    bool top = true;
    bool percent = false;
    int count = 10;
    friend bool operator==(const Extremes&, const Extremes&) = default;
  };
  std::optional<Extremes> extremes;
  friend bool operator==(const FilterColumn&, const FilterColumn&) = default;
};

struct SheetLayout {
  std::map<std::uint8_t, double> columnWidths;  // columns not listed have kStandardColumnWidth
  std::map<std::uint16_t, RowHeight> rowHeights;  // rows not listed have kStandardRowHeight
  std::vector<CellBlock> merged;                  // never overlapping, each of two cells or more
  std::optional<CellBlock> autoFilter;            // the header row and the data under its arrows
  std::vector<FilterColumn> filterColumns;        // by field; only with `autoFilter`
  std::set<std::uint16_t> filteredRows;           // rows of the filter's data its criteria hide
  PageSetup pageSetup;
  WindowSettings window;

  double ColumnWidth(std::uint8_t column) const {
    auto found = columnWidths.find(column);
    return found == columnWidths.end() ? kStandardColumnWidth : found->second;
  }
  // A row the filter hides takes nothing; it keeps its height for when it shows again.
  double RowPoints(std::uint16_t row) const {
    if (filteredRows.contains(row)) return 0;
    auto found = rowHeights.find(row);
    return found == rowHeights.end() ? kStandardRowHeight : found->second.points;
  }
};

}  // namespace xls
