#include "sheet_layout_reader.h"

#include <algorithm>
#include <cmath>

#include "little_endian.h"
#include "xls/sheet_limits.h"

namespace xls {
namespace {

constexpr std::uint16_t kLastColumn = kSheetColumns - 1;
constexpr std::uint16_t kLastRow = kSheetRows - 1;
constexpr double kPointsPerInch = 72;
constexpr int kDigitPixels = 7;

bool Overlaps(const CellBlock& a, const CellBlock& b) {
  return a.firstRow <= b.lastRow && b.firstRow <= a.lastRow && a.firstColumn <= b.lastColumn && b.firstColumn <= a.lastColumn;
}

// A margin or the header's distance in inches, as points; none for one no page has.
std::optional<double> MarginPoints(double inches) {
  if (!std::isfinite(inches) || inches < 0 || inches > 49) return std::nullopt;
  return inches * kPointsPerInch;
}

void SetMargin(double& margin, Bytes data, RecordType type) {
  FieldReader fields(data, type);
  if (auto points = MarginPoints(fields.F64())) margin = *points;
}

}  // namespace

SheetLayoutReader::SheetLayoutReader(SheetLayout& layout) : layout_(layout) {
  layout_.pageSetup.header = {};
  layout_.pageSetup.footer = {};
}

bool SheetLayoutReader::Read(RecordCursor& records) {
  Bytes data = records.data();
  PageSetup& setup = layout_.pageSetup;
  switch (records.type()) {
    case RecordType::kColInfo: ReadColumns(data); break;
    case RecordType::kRow: ReadRow(data); break;
    case RecordType::kMergeCells: ReadMerged(data); break;
    case RecordType::kHeader:
    case RecordType::kFooter: {
      // An empty record, or an XLUnicodeString of the text with its codes.
      HeaderFooter parts = data.empty() ? HeaderFooter{} : HeaderFooterOfCodes(ContinuedReader(records).UnicodeString());
      (records.type() == RecordType::kHeader ? setup.header : setup.footer) = std::move(parts);
      break;
    }
    case RecordType::kHCenter: setup.centerHorizontally = FieldReader(data, records.type()).U16() != 0; break;
    case RecordType::kVCenter: setup.centerVertically = FieldReader(data, records.type()).U16() != 0; break;
    case RecordType::kPrintGrid: setup.printGridlines = FieldReader(data, records.type()).U16() != 0; break;
    case RecordType::kLeftMargin: SetMargin(setup.leftMargin, data, records.type()); break;
    case RecordType::kRightMargin: SetMargin(setup.rightMargin, data, records.type()); break;
    case RecordType::kTopMargin: SetMargin(setup.topMargin, data, records.type()); break;
    case RecordType::kBottomMargin: SetMargin(setup.bottomMargin, data, records.type()); break;
    case RecordType::kSetup: ReadSetup(data); break;
    case RecordType::kWsBool: setup.fitToPages = (FieldReader(data, records.type()).U16() & 0x0100) != 0; break;
    case RecordType::kWindow2: ReadWindow(data); break;
    case RecordType::kScl: ReadZoom(data); break;
    case RecordType::kPane: ReadPane(data); break;
    default: return false;
  }
  return true;
}

// COLINFO: first and last column, width in 1/256 of a digit's width with the padding, XF,
// flags (bit 0 hidden). Columns past IV, which some writers give, are left out.
void SheetLayoutReader::ReadColumns(Bytes data) {
  FieldReader fields(data, RecordType::kColInfo);
  std::uint16_t first = fields.U16();
  std::uint16_t last = std::min(fields.U16(), kLastColumn);
  std::uint16_t width = fields.U16();
  fields.U16();
  bool hidden = (fields.U16() & 0x0001) != 0;
  double characters = hidden ? 0 : ColumnCharacters(static_cast<int>(std::lround(width * kDigitPixels / 256.0)));
  characters = std::min(characters, kMaxColumnWidth);
  for (std::uint16_t column = first; column <= last; ++column) {
    if (characters == kStandardColumnWidth) layout_.columnWidths.erase(static_cast<std::uint8_t>(column));
    else layout_.columnWidths[static_cast<std::uint8_t>(column)] = characters;
  }
}

// ROW: row, its used columns, height in twips (15 bits), two unused words, flags (0x20 hidden,
// 0x40 height set by hand).
void SheetLayoutReader::ReadRow(Bytes data) {
  FieldReader fields(data, RecordType::kRow);
  std::uint16_t row = fields.U16();
  fields.U16();
  fields.U16();
  double points = std::min((fields.U16() & 0x7FFF) / 20.0, kMaxRowHeight);
  fields.U16();
  fields.U16();
  std::uint16_t flags = fields.U16();
  bool hidden = (flags & 0x0020) != 0, custom = (flags & 0x0040) != 0;
  if (hidden) layout_.rowHeights[row] = {0, true};
  else if (custom || points != kStandardRowHeight) layout_.rowHeights[row] = {points, custom};
}

// MERGECELLS: a count, then each area's first and last row and column. Areas of one cell, and
// ones that overlap another or reach past the sheet, merge nothing.
void SheetLayoutReader::ReadMerged(Bytes data) {
  FieldReader fields(data, RecordType::kMergeCells);
  std::size_t count = fields.U16();
  for (std::size_t i = 0; i < count; ++i) {
    std::uint16_t firstRow = fields.U16(), lastRow = fields.U16(), firstColumn = fields.U16(), lastColumn = fields.U16();
    if (firstRow > lastRow || firstColumn > lastColumn || lastColumn > kLastColumn) continue;
    if (firstRow == lastRow && firstColumn == lastColumn) continue;
    CellBlock block{firstRow, lastRow, static_cast<std::uint8_t>(firstColumn), static_cast<std::uint8_t>(lastColumn)};
    if (std::ranges::none_of(layout_.merged, [&](const CellBlock& other) { return Overlaps(block, other); }))
      layout_.merged.push_back(block);
  }
}

// SETUP: paper, scale, first page number, pages wide and tall to fit to, flags (bit 1 portrait,
// bit 2 no printer settings: paper, scale and orientation unset), resolutions, header and footer
// margins in inches, copies.
void SheetLayoutReader::ReadSetup(Bytes data) {
  FieldReader fields(data, RecordType::kSetup);
  PageSetup& setup = layout_.pageSetup;
  std::uint16_t paper = fields.U16(), scale = fields.U16();
  fields.U16();
  std::uint16_t wide = fields.U16(), tall = fields.U16(), flags = fields.U16();
  fields.U16();
  fields.U16();
  if (auto points = MarginPoints(fields.F64())) setup.headerMargin = *points;
  if (auto points = MarginPoints(fields.F64())) setup.footerMargin = *points;
  setup.fitWide = std::min<int>(wide, 32767);
  setup.fitTall = std::min<int>(tall, 32767);
  if (flags & 0x0004) return;
  if (PaperOf(paper)) setup.paperSize = paper;
  if (scale >= kMinZoom && scale <= kMaxZoom) setup.zoom = scale;
  setup.orientation = flags & 0x0002 ? PageOrientation::kPortrait : PageOrientation::kLandscape;
}

// WINDOW2: flags (0x02 gridlines shown, 0x08 panes frozen), top row, left column, gridline
// colour, reserved, zoom of the page break preview and of the normal view (0: 100 %).
void SheetLayoutReader::ReadWindow(Bytes data) {
  FieldReader fields(data, RecordType::kWindow2);
  std::uint16_t flags = fields.U16();
  WindowSettings& window = layout_.window;
  window.gridlines = (flags & 0x0002) != 0;
  window.frozen = (flags & 0x0008) != 0;
  if (fields.left() < 12) return;  // a chart's window ends here
  fields.Take(10);
  std::uint16_t zoom = fields.U16();
  if (zoom >= kMinZoom && zoom <= kMaxZoom) window.zoom = zoom;
}

// SCL: the zoom as a fraction.
void SheetLayoutReader::ReadZoom(Bytes data) {
  FieldReader fields(data, RecordType::kScl);
  std::uint16_t numerator = fields.U16(), denominator = fields.U16();
  if (denominator == 0) return;
  long zoom = std::lround(numerator * 100.0 / denominator);
  if (zoom >= kMinZoom && zoom <= kMaxZoom) layout_.window.zoom = static_cast<int>(zoom);
}

// PANE: with frozen panes, the columns and rows frozen; a split that is not frozen is measured
// in twips, which this server's windows do not keep.
void SheetLayoutReader::ReadPane(Bytes data) {
  FieldReader fields(data, RecordType::kPane);
  std::uint16_t columns = fields.U16(), rows = fields.U16();
  WindowSettings& window = layout_.window;
  if (!window.frozen) return;
  window.splitColumns = static_cast<std::uint8_t>(std::min<std::uint16_t>(columns, kLastColumn));
  window.splitRows = rows;
}

// NAME: flags (0x20 built-in), shortcut key, the name's length, the formula's size, reserved,
// the sheet it is local to (from 1), four unused bytes, the name (option byte, characters: a
// built-in name is its one number, 0x07 for Print_Titles), the formula: 3-D areas of whole rows
// or whole columns, two of them joined by a union (in parentheses or not) inside a cached-area
// token.
void PrintTitlesReader::Read(Bytes data) {
  FieldReader fields(data, RecordType::kLbl);
  std::uint16_t flags = fields.U16();
  fields.U8();
  std::uint8_t length = fields.U8();
  std::uint16_t size = fields.U16();
  fields.U16();
  std::uint16_t sheet = fields.U16();
  fields.Take(4);
  if ((flags & 0x0020) == 0 || length != 1 || sheet == 0) return;
  bool wide = (fields.U8() & 0x01) != 0;
  std::uint16_t name = wide ? fields.U16() : fields.U8();
  if (name != 0x07) return;
  Bytes formula = fields.Take(size);
  Titles titles;
  for (std::size_t at = 0; at < formula.size();) {
    std::uint8_t token = formula[at];
    if (token == 0x29 || token == 0x49 || token == 0x69) {
      at += 3;
    } else if (token == 0x10 || token == 0x15) {  // the union, in parentheses or not
      at += 1;
    } else if ((token == 0x3B || token == 0x5B || token == 0x7B) && formula.size() - at >= 11) {
      const std::uint8_t* area = formula.data() + at + 3;
      std::uint16_t firstRow = LoadU16(area), lastRow = LoadU16(area + 2);
      std::uint16_t firstColumn = LoadU16(area + 4) & 0xFF, lastColumn = LoadU16(area + 6) & 0xFF;
      if (firstRow == 0 && lastRow == kLastRow && firstColumn <= lastColumn) titles.columns = LineSpan{firstColumn, lastColumn};
      else if (firstColumn == 0 && lastColumn == kLastColumn && firstRow <= lastRow) titles.rows = LineSpan{firstRow, lastRow};
      at += 11;
    } else {
      return;  // a formula that is no print titles
    }
  }
  titles_[sheet - 1u] = titles;
}

void PrintTitlesReader::Apply(std::size_t place, PageSetup& setup) const {
  auto found = titles_.find(place);
  if (found == titles_.end()) return;
  setup.titleRows = found->second.rows;
  setup.titleColumns = found->second.columns;
}

}  // namespace xls
