#include "biff_records.h"

#include <algorithm>
#include <cmath>

#include "xls/built_in_formats.h"
#include "xls/palette.h"

namespace xls {

std::size_t BeginRecord(ByteBuffer& out, RecordType type) {
  std::size_t start = out.size();
  out.U16(static_cast<std::uint16_t>(type));
  out.U16(0);
  return start;
}

void EndRecord(ByteBuffer& out, std::size_t record_start) {
  out.PatchU16(record_start + 2, static_cast<std::uint16_t>(out.size() - record_start - 4));
}

bool NeedsWideUnits(std::u16string_view units) {
  return std::any_of(units.begin(), units.end(), [](char16_t unit) { return unit >= 0x100; });
}

void WriteUnits(ByteBuffer& out, std::u16string_view units, bool wide) {
  std::uint8_t* to = out.Grow(units.size() * (wide ? 2 : 1));
  for (char16_t unit : units) {
    *to++ = static_cast<std::uint8_t>(unit);
    if (wide) *to++ = static_cast<std::uint8_t>(unit >> 8);
  }
}

// BOF: vers 0x0600 (BIFF8), dt substream kind, rupBuild, rupYear 1997, bfh and sfo (lowest BIFF version 8).
void WriteBof(ByteBuffer& out, SubstreamKind kind) {
  std::size_t start = BeginRecord(out, RecordType::kBOF);
  out.U16(0x0600);
  out.U16(static_cast<std::uint16_t>(kind));
  out.U16(0x0DBB);
  out.U16(0x07CD);
  out.U32(0);
  out.U32(0x0006);
  EndRecord(out, start);
}

// EOF: ends a substream, no fields.
void WriteEof(ByteBuffer& out) { EndRecord(out, BeginRecord(out, RecordType::kEOF)); }

void WriteShortRecord(ByteBuffer& out, RecordType type, std::uint16_t value) {
  std::size_t start = BeginRecord(out, type);
  out.U16(value);
  EndRecord(out, start);
}

void WriteDoubleRecord(ByteBuffer& out, RecordType type, double value) {
  std::size_t start = BeginRecord(out, type);
  out.F64(value);
  EndRecord(out, start);
}

// INTERFACEEND: closes the interface group, no fields.
void WriteInterfaceEnd(ByteBuffer& out) { EndRecord(out, BeginRecord(out, RecordType::kInterfaceEnd)); }

// WRITEACCESS: the name of the user who saved the file (XLUnicodeString), padded with spaces to
// the record's fixed 112 bytes; a name too long for them is cut between whole characters.
void WriteWriteAccess(ByteBuffer& out, std::u16string_view user_name) {
  constexpr std::size_t kDataBytes = 112;
  constexpr std::size_t kStringHeaderBytes = 3;
  bool wide = NeedsWideUnits(user_name);
  std::size_t fit = (kDataBytes - kStringHeaderBytes) / (wide ? 2 : 1);
  if (user_name.size() > fit) {
    if (user_name[fit - 1] >= 0xD800 && user_name[fit - 1] < 0xDC00) --fit;
    user_name = user_name.substr(0, fit);
  }
  std::size_t start = BeginRecord(out, RecordType::kWriteAccess);
  out.U16(static_cast<std::uint16_t>(user_name.size()));
  out.U8(wide ? 1 : 0);
  WriteUnits(out, user_name, wide);
  while (out.size() - start - 4 < kDataBytes) out.U8(' ');
  EndRecord(out, start);
}

// RRTABID: the revision identifiers of the sheets in tab order, 1 to n.
void WriteRrTabId(ByteBuffer& out, std::size_t sheet_count) {
  std::size_t start = BeginRecord(out, RecordType::kRRTabId);
  for (std::size_t i = 1; i <= sheet_count; ++i) out.U16(static_cast<std::uint16_t>(i));
  EndRecord(out, start);
}

// WINDOW1: window position and size (twips), grbit (scroll bars and tabs shown), active tab 0,
// first visible tab 0, one selected tab, tab bar ratio 600/1000.
void WriteWindow1(ByteBuffer& out) {
  std::size_t start = BeginRecord(out, RecordType::kWindow1);
  out.U16(0);
  out.U16(0);
  out.U16(0x3A5C);
  out.U16(0x2328);
  out.U16(0x0038);
  out.U16(0);
  out.U16(0);
  out.U16(1);
  out.U16(600);
  EndRecord(out, start);
}

namespace {

// A colour as the file holds it: an entry of the palette (8 to 63), or `automatic`.
std::uint16_t ColorNumber(Rgb color, std::uint16_t automatic) {
  return color == kAutomaticColor ? automatic : static_cast<std::uint16_t>(8 + NearestPaletteEntry(color));
}

constexpr std::uint16_t kAutomaticFontColor = 0x7FFF;
constexpr std::uint16_t kSystemText = 64;        // the window's text colour: automatic lines and patterns
constexpr std::uint16_t kSystemBackground = 65;  // the window's background: an automatic cell colour

std::uint8_t UnderlineNumber(Underline underline) {
  switch (underline) {
    case Underline::kNone: return 0;
    case Underline::kSingle: return 1;
    case Underline::kDouble: return 2;
    case Underline::kSingleAccounting: return 0x21;
    case Underline::kDoubleAccounting: break;
  }
  return 0x22;
}

}  // namespace

// FONT: height in twips, attributes, colour, weight (400 normal, 700 bold), no escapement,
// underline, family and character set 0, reserved, name (ShortXLUnicodeString). Of the
// attributes, italic; the bit an underlined font must have; and the bold bit that the format
// leaves to the weight but older readers (xlrd) take bold from, as writers of the format set it.
void WriteFont(ByteBuffer& out, const FontFormat& font) {
  bool wide = NeedsWideUnits(font.name);
  std::size_t start = BeginRecord(out, RecordType::kFont);
  out.U16(font.height);
  out.U16((font.bold ? 0x0001 : 0) | (font.italic ? 0x0002 : 0) | (font.underline != Underline::kNone ? 0x0004 : 0));
  out.U16(ColorNumber(font.color, kAutomaticFontColor));
  out.U16(font.bold ? 700 : 400);
  out.U16(0);
  out.U8(UnderlineNumber(font.underline));
  out.U8(0);
  out.U8(0);
  out.U8(0);
  out.U8(static_cast<std::uint8_t>(font.name.size()));
  out.U8(wide ? 1 : 0);
  WriteUnits(out, font.name, wide);
  EndRecord(out, start);
}

// FORMAT: the number format's number and its code (XLUnicodeString).
void WriteFormat(ByteBuffer& out, std::uint16_t number, std::u16string_view code) {
  bool wide = NeedsWideUnits(code);
  std::size_t start = BeginRecord(out, RecordType::kFormat);
  out.U16(number);
  out.U16(static_cast<std::uint16_t>(code.size()));
  out.U8(wide ? 1 : 0);
  WriteUnits(out, code, wide);
  EndRecord(out, start);
}

void WriteBuiltInFormats(ByteBuffer& out) {
  for (const BuiltInFormat& format : BuiltInFormats()) {
    if (format.listed) WriteFormat(out, format.number, format.code);
  }
}

std::optional<std::uint16_t> BuiltInFormatNumber(std::u16string_view code) {
  for (const BuiltInFormat& format : BuiltInFormats()) {
    if (format.code == code && (format.listed || format.number == 0)) return format.number;
  }
  return std::nullopt;
}

// XF of a style: font 0, General, locked, a style (no parent), bottom aligned, no rotation,
// indent, borders or fill; pattern colours 64 and 65.
void WriteStyleXf(ByteBuffer& out) {
  std::size_t start = BeginRecord(out, RecordType::kXF);
  out.U16(0);
  out.U16(0);
  out.U16(0xFFF5);
  out.U8(0x20);
  out.U8(0);
  out.U8(0);
  out.U8(0);
  out.U32(0);
  out.U32(0);
  out.U16(kSystemText | kSystemBackground << 7);
  EndRecord(out, start);
}

namespace {

// The fill's pattern and its two colours as the file orders them: a solid fill is all
// foreground, a pattern draws its foreground over the cell's colour behind it.
struct FillNumbers {
  std::uint32_t pattern;
  std::uint16_t foreground, background;
};
FillNumbers FillNumbersOf(const FillFormat& fill) {
  if (fill.pattern == FillPattern::kNone) return {0, kSystemText, kSystemBackground};
  if (fill.pattern == FillPattern::kSolid) return {1, ColorNumber(fill.color, kSystemText), kSystemBackground};
  return {static_cast<std::uint32_t>(fill.pattern), ColorNumber(fill.pattern_color, kSystemText),
          ColorNumber(fill.color, kSystemBackground)};
}

std::uint32_t LineNumber(const BorderFormat& border) { return static_cast<std::uint32_t>(border.line); }
std::uint32_t LineColorNumber(const BorderFormat& border) {
  return border.line == BorderLine::kNone ? 0 : ColorNumber(border.color, kSystemText);
}

}  // namespace

// XF of cells: font, number format, locked with the Normal style as parent; horizontal
// alignment, wrapping and vertical alignment, rotation, no indent; which attributes differ
// from the style's; the four borders' lines and colours, no diagonal; the fill.
void WriteCellXf(ByteBuffer& out, std::uint16_t font, std::uint16_t number_format, const CellFormat& format) {
  const CellFormat normal;
  bool aligned = format.horizontal != normal.horizontal || format.vertical != normal.vertical ||
                 format.wrap != normal.wrap || format.rotation != normal.rotation;
  bool bordered = format.left != normal.left || format.right != normal.right || format.top != normal.top ||
                  format.bottom != normal.bottom;
  unsigned differs = (format.number_format != normal.number_format ? 0x04u : 0u) |
                     (format.font != normal.font ? 0x08u : 0u) | (aligned ? 0x10u : 0u) | (bordered ? 0x20u : 0u) |
                     (format.fill != normal.fill ? 0x40u : 0u);
  FillNumbers fill = FillNumbersOf(format.fill);
  std::size_t start = BeginRecord(out, RecordType::kXF);
  out.U16(font);
  out.U16(number_format);
  out.U16(0x0001);
  out.U8(static_cast<std::uint8_t>(static_cast<unsigned>(format.horizontal) | (format.wrap ? 0x08u : 0u) |
                                   static_cast<unsigned>(format.vertical) << 4));
  out.U8(format.rotation);
  out.U8(0);
  out.U8(static_cast<std::uint8_t>(differs));
  out.U32(LineNumber(format.left) | LineNumber(format.right) << 4 | LineNumber(format.top) << 8 |
          LineNumber(format.bottom) << 12 | LineColorNumber(format.left) << 16 | LineColorNumber(format.right) << 23);
  out.U32(LineColorNumber(format.top) | LineColorNumber(format.bottom) << 7 | fill.pattern << 26);
  out.U16(static_cast<std::uint16_t>(fill.foreground | fill.background << 7));
  EndRecord(out, start);
}

// STYLE: built-in style (bit 15) on XF 0, style "Normal" (0), outline level 0xFF.
void WriteNormalStyle(ByteBuffer& out) {
  std::size_t start = BeginRecord(out, RecordType::kStyle);
  out.U16(0x8000);
  out.U8(0);
  out.U8(0xFF);
  EndRecord(out, start);
}

// BOUNDSHEET: lbPlyPos (stream offset of the sheet's BOF, patched later), visible, worksheet, name.
std::size_t WriteBoundSheet(ByteBuffer& out, std::u16string_view name) {
  std::size_t start = BeginRecord(out, RecordType::kBoundSheet8);
  std::size_t offset_at = out.size();
  out.U32(0);
  out.U8(0);
  out.U8(0);
  bool wide = NeedsWideUnits(name);
  out.U8(static_cast<std::uint8_t>(name.size()));
  out.U8(wide ? 1 : 0);
  WriteUnits(out, name, wide);
  EndRecord(out, start);
  return offset_at;
}

// COUNTRY: the user interface's and the system's country, both the United States (1).
void WriteCountry(ByteBuffer& out) {
  std::size_t start = BeginRecord(out, RecordType::kCountry);
  out.U16(1);
  out.U16(1);
  EndRecord(out, start);
}

// INDEX: reserved, first used row, last used row + 1, the file position of DEFCOLWIDTH, the file
// position of each block's DBCELL; the positions are patched once known.
std::size_t WriteIndex(ByteBuffer& out, std::uint32_t first_row, std::uint32_t last_row_plus_1, std::size_t blocks) {
  std::size_t start = BeginRecord(out, RecordType::kIndex);
  out.U32(0);
  out.U32(first_row);
  out.U32(last_row_plus_1);
  std::size_t positions_at = out.size();
  out.Zeros(4 * (1 + blocks));
  EndRecord(out, start);
  return positions_at;
}

// GUTS: no row or column outline, so no room for its symbols and no levels.
void WriteGuts(ByteBuffer& out) {
  std::size_t start = BeginRecord(out, RecordType::kGuts);
  out.Zeros(8);
  EndRecord(out, start);
}

// DEFAULTROWHEIGHT: no flags, 255 twips (12.75 points).
void WriteDefaultRowHeight(ByteBuffer& out) {
  std::size_t start = BeginRecord(out, RecordType::kDefaultRowHeight);
  out.U16(0);
  out.U16(255);
  EndRecord(out, start);
}

namespace {

// A record holding one XLUnicodeString of at most 255 characters; an empty text is a record
// without data.
void WriteStringRecord(ByteBuffer& out, RecordType type, std::u16string_view text) {
  std::size_t start = BeginRecord(out, type);
  if (text.empty()) return EndRecord(out, start);
  bool wide = NeedsWideUnits(text);
  out.U16(static_cast<std::uint16_t>(text.size()));
  out.U8(wide ? 1 : 0);
  WriteUnits(out, text, wide);
  EndRecord(out, start);
}

}  // namespace

// HEADER: the page header's text with its codes (XLUnicodeString).
void WriteHeader(ByteBuffer& out, std::u16string_view text) { WriteStringRecord(out, RecordType::kHeader, text); }

// FOOTER: the page footer's text with its codes (XLUnicodeString).
void WriteFooter(ByteBuffer& out, std::u16string_view text) { WriteStringRecord(out, RecordType::kFooter, text); }

// SETUP: paper, scale, first page number 1, pages to fit to, flags (down then over; portrait or
// landscape; printer settings valid), 600 × 600 dpi, header and footer margins in inches, one
// copy.
void WriteSetup(ByteBuffer& out, const PageSetup& setup) {
  std::size_t start = BeginRecord(out, RecordType::kSetup);
  out.U16(setup.paperSize);
  out.U16(static_cast<std::uint16_t>(setup.zoom));
  out.U16(1);
  out.U16(static_cast<std::uint16_t>(setup.fitWide));
  out.U16(static_cast<std::uint16_t>(setup.fitTall));
  out.U16(setup.orientation == PageOrientation::kPortrait ? 0x0002 : 0x0000);
  out.U16(600);
  out.U16(600);
  out.F64(setup.headerMargin / 72);
  out.F64(setup.footerMargin / 72);
  out.U16(1);
  EndRecord(out, start);
}

// COLINFO: first and last column, width in 1/256 of a character with the padding, as the
// application writes it, XF 15, flags (fHidden for a width of 0; fUserSet), reserved.
void WriteColInfo(ByteBuffer& out, std::uint8_t first, std::uint8_t last, double width) {
  constexpr int kDigitPixels = 7;
  std::size_t start = BeginRecord(out, RecordType::kColInfo);
  out.U16(first);
  out.U16(last);
  out.U16(static_cast<std::uint16_t>(ColumnPixels(width) * 256 / kDigitPixels));
  out.U16(kCellXf);
  out.U16(static_cast<std::uint16_t>((width == 0 ? 0x0001 : 0) | 0x0002));
  out.U16(0);
  EndRecord(out, start);
}

// MERGECELLS: the count, then each area's first and last row and column.
void WriteMergeCells(ByteBuffer& out, std::span<const CellBlock> merged) {
  std::size_t start = BeginRecord(out, RecordType::kMergeCells);
  out.U16(static_cast<std::uint16_t>(merged.size()));
  for (const CellBlock& block : merged) {
    out.U16(block.firstRow);
    out.U16(block.lastRow);
    out.U16(block.firstColumn);
    out.U16(block.lastColumn);
  }
  EndRecord(out, start);
}

// SCL: the window's zoom as a fraction, percent over 100.
void WriteScl(ByteBuffer& out, int zoom) {
  std::size_t start = BeginRecord(out, RecordType::kScl);
  out.U16(static_cast<std::uint16_t>(zoom));
  out.U16(100);
  EndRecord(out, start);
}

// PANE of frozen panes: the frozen columns and rows, the first row and column of the panes that
// scroll, the active pane (lower right with both, lower left with rows, upper right with
// columns), reserved.
void WritePane(ByteBuffer& out, const WindowSettings& window) {
  std::size_t start = BeginRecord(out, RecordType::kPane);
  out.U16(window.splitColumns);
  out.U16(window.splitRows);
  out.U16(window.splitRows);
  out.U16(window.splitColumns);
  out.U8(window.splitRows > 0 && window.splitColumns > 0 ? 0 : window.splitRows > 0 ? 2 : 1);
  out.U8(0);
  EndRecord(out, start);
}

// SUPBOOK of the workbook's own sheets: their count, then 0x0401.
void WriteSupBook(ByteBuffer& out, std::size_t sheet_count) {
  std::size_t start = BeginRecord(out, RecordType::kSupBook);
  out.U16(static_cast<std::uint16_t>(sheet_count));
  out.U16(0x0401);
  EndRecord(out, start);
}

// EXTERNSHEET: one entry for each sheet named, within the SUPBOOK of the workbook's own sheets.
void WriteExternSheet(ByteBuffer& out, std::span<const std::uint16_t> sheets) {
  std::size_t start = BeginRecord(out, RecordType::kExternSheet);
  out.U16(static_cast<std::uint16_t>(sheets.size()));
  for (std::uint16_t sheet : sheets) {
    out.U16(0);
    out.U16(sheet);
    out.U16(sheet);
  }
  EndRecord(out, start);
}

namespace {

constexpr std::size_t kArea3dBytes = 11;

// ptgArea3d (reference class) of whole rows or columns of the sheet of an EXTERNSHEET entry,
// absolute.
void WriteArea3d(ByteBuffer& out, std::uint16_t extern_sheet, std::uint16_t first_row, std::uint16_t last_row,
                 std::uint16_t first_column, std::uint16_t last_column) {
  out.U8(0x3B);
  out.U16(extern_sheet);
  out.U16(first_row);
  out.U16(last_row);
  out.U16(first_column);
  out.U16(last_column);
}

// The start of a LBL of a built-in name local to `sheet` (0-based; itab counts from 1): its
// flags, no shortcut key, one character, the formula's size, reserved, itab, four unused bytes,
// the name's one byte; the formula follows. Returns where the record starts.
std::size_t BeginBuiltInName(ByteBuffer& out, std::uint16_t flags, std::size_t formula, std::uint16_t sheet,
                             std::uint8_t name) {
  std::size_t start = BeginRecord(out, RecordType::kLbl);
  out.U16(flags);
  out.U8(0);
  out.U8(1);
  out.U16(static_cast<std::uint16_t>(formula));
  out.U16(0);
  out.U16(static_cast<std::uint16_t>(sheet + 1));
  out.Zeros(4);
  out.U8(0);
  out.U8(name);
  return start;
}

}  // namespace

// LBL of the built-in name Print_Titles (0x07, fBuiltin), local to the sheet, its formula the
// columns, the rows, or both as a union (ptgMemFunc around the two areas and ptgUnion), as the
// application writes it.
void WritePrintTitles(ByteBuffer& out, std::uint16_t extern_sheet, std::uint16_t sheet, const PageSetup& setup) {
  const bool both = setup.titleRows && setup.titleColumns;
  const std::size_t formula = both ? 3 + 2 * kArea3dBytes + 1 : kArea3dBytes;
  std::size_t start = BeginBuiltInName(out, 0x0020, formula, sheet, 0x07);
  if (both) {
    out.U8(0x29);
    out.U16(static_cast<std::uint16_t>(2 * kArea3dBytes + 1));
  }
  if (setup.titleColumns) WriteArea3d(out, extern_sheet, 0, 0xFFFF, setup.titleColumns->first, setup.titleColumns->last);
  if (setup.titleRows) WriteArea3d(out, extern_sheet, setup.titleRows->first, setup.titleRows->last, 0, 0xFF);
  if (both) out.U8(0x10);
  EndRecord(out, start);
}

// LBL of the built-in name _FilterDatabase (0x0D, fBuiltin and fHidden), local to the sheet, its
// formula the block under the autofilter's arrows.
void WriteFilterDatabase(ByteBuffer& out, std::uint16_t extern_sheet, std::uint16_t sheet, const CellBlock& block) {
  std::size_t start = BeginBuiltInName(out, 0x0021, kArea3dBytes, sheet, 0x0D);
  WriteArea3d(out, extern_sheet, block.firstRow, block.lastRow, block.firstColumn, block.lastColumn);
  EndRecord(out, start);
}

// AUTOFILTERINFO: the number of drop-down arrows, one a column of the block.
void WriteAutoFilterInfo(ByteBuffer& out, const CellBlock& block) {
  WriteShortRecord(out, RecordType::kAutoFilterInfo, static_cast<std::uint16_t>(block.lastColumn - block.firstColumn + 1));
}

// DIMENSIONS: first used row, last used row + 1, first used column, last used column + 1, reserved.
void WriteDimensions(ByteBuffer& out, CellRef first, CellRef last) {
  std::size_t start = BeginRecord(out, RecordType::kDimensions);
  out.U32(first.row);
  out.U32(last.row + 1u);
  out.U16(first.column);
  out.U16(last.column + 1u);
  out.U16(0);
  EndRecord(out, start);
}

// DIMENSIONS of a sheet without cells: all zero.
void WriteEmptyDimensions(ByteBuffer& out) {
  std::size_t start = BeginRecord(out, RecordType::kDimensions);
  out.Zeros(14);
  EndRecord(out, start);
}

// ROW: row, first used column and last used column + 1 (0 and 0 for a row without cells), height
// in twips, reserved, unused, flags (fUnsynced for a height set by hand, fDyZero for a hidden
// row; reserved bit 8 set), XF 15 (unused while the row has no format).
void WriteRow(ByteBuffer& out, std::uint16_t row, std::uint8_t first_column, std::uint8_t last_column, bool has_cells,
              const RowHeight* height, bool hidden) {
  double points = height ? height->points : kStandardRowHeight;
  std::uint16_t flags = 0x0100;
  if (height && height->custom) flags |= 0x0040;
  if (points == 0 || hidden) flags |= 0x0020;
  std::size_t start = BeginRecord(out, RecordType::kRow);
  out.U16(row);
  out.U16(has_cells ? first_column : 0);
  out.U16(has_cells ? last_column + 1u : 0);
  out.U16(static_cast<std::uint16_t>(std::lround(points * 20)));
  out.U16(0);
  out.U16(0);
  out.U16(flags);
  out.U16(kCellXf);
  EndRecord(out, start);
}

// NUMBER: row, column, XF, IEEE 754 double (never -0 or a denormal).
void WriteNumber(ByteBuffer& out, CellRef at, std::uint16_t xf, double value) {
  std::size_t start = BeginRecord(out, RecordType::kNumber);
  out.U16(at.row);
  out.U16(at.column);
  out.U16(xf);
  out.F64(StorableNumber(value));
  EndRecord(out, start);
}

// LABELSST: row, column, XF, index into the shared string table.
void WriteLabelSst(ByteBuffer& out, CellRef at, std::uint16_t xf, std::uint32_t string_index) {
  std::size_t start = BeginRecord(out, RecordType::kLabelSst);
  out.U16(at.row);
  out.U16(at.column);
  out.U16(xf);
  out.U32(string_index);
  EndRecord(out, start);
}

namespace {

// BOOLERR: the value's byte, then whether it is an error code rather than a boolean.
void WriteBoolErrRecord(ByteBuffer& out, CellRef at, std::uint16_t xf, std::uint8_t value, bool error) {
  std::size_t start = BeginRecord(out, RecordType::kBoolErr);
  out.U16(at.row);
  out.U16(at.column);
  out.U16(xf);
  out.U8(value);
  out.U8(error ? 1 : 0);
  EndRecord(out, start);
}

}  // namespace

void WriteBoolErr(ByteBuffer& out, CellRef at, std::uint16_t xf, bool value) {
  WriteBoolErrRecord(out, at, xf, value ? 1 : 0, false);
}

void WriteBoolErr(ByteBuffer& out, CellRef at, std::uint16_t xf, CellError value) {
  WriteBoolErrRecord(out, at, xf, static_cast<std::uint8_t>(value), true);
}

// BLANK: row, column, XF: a cell with a format and no value.
void WriteBlank(ByteBuffer& out, CellRef at, std::uint16_t xf) {
  std::size_t start = BeginRecord(out, RecordType::kBlank);
  out.U16(at.row);
  out.U16(at.column);
  out.U16(xf);
  EndRecord(out, start);
}

// DBCELL: bytes back from this record to the block's first ROW; then per row with cells the
// step to its first cell, for the first row from the end of the first ROW, for each later row
// from the previous row's first cell.
void WriteDbCell(ByteBuffer& out, std::uint32_t first_row_back, std::span<const std::uint16_t> cell_steps) {
  std::size_t start = BeginRecord(out, RecordType::kDBCell);
  out.U32(first_row_back);
  for (std::uint16_t step : cell_steps) out.U16(step);
  EndRecord(out, start);
}

// WINDOW2: grbit (headers, zeros, automatic grid colour, outline symbols; gridlines when shown;
// frozen panes without a split; the selected sheet also selected and shown), top row 0, left
// column 0, grid colour 64, reserved, page break preview zoom at its default, the normal zoom
// (0 for 100 %), reserved.
void WriteWindow2(ByteBuffer& out, const WindowSettings& window, bool selected) {
  bool frozen = window.frozen && (window.splitRows > 0 || window.splitColumns > 0);
  std::size_t start = BeginRecord(out, RecordType::kWindow2);
  out.U16(static_cast<std::uint16_t>(0x00B4 | (window.gridlines ? 0x0002 : 0) | (frozen ? 0x0108 : 0) |
                                     (selected ? 0x0600 : 0)));
  out.U16(0);
  out.U16(0);
  out.U16(64);
  out.U16(0);
  out.U16(0);
  out.U16(window.zoom == 100 ? 0 : static_cast<std::uint16_t>(window.zoom));
  out.U32(0);
  EndRecord(out, start);
}

}  // namespace xls
