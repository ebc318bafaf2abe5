#include "biff_records.h"

#include <algorithm>
#include <cmath>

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

// FONT: height 200 twips (10 pt), no attributes, automatic colour, normal weight 400,
// no escapement, no underline, family and character set 0, name "Arial".
void WriteFont(ByteBuffer& out) {
  static constexpr std::u16string_view kName = u"Arial";
  std::size_t start = BeginRecord(out, RecordType::kFont);
  out.U16(200);
  out.U16(0);
  out.U16(0x7FFF);
  out.U16(400);
  out.U16(0);
  out.U8(0);
  out.U8(0);
  out.U8(0);
  out.U8(0);
  out.U8(static_cast<std::uint8_t>(kName.size()));
  out.U8(0);
  WriteUnits(out, kName, false);
  EndRecord(out, start);
}

// XF: font 0, number format 0 (General), locked, style or cell (parent style 0), bottom aligned,
// no rotation or indent, no borders, pattern colours 64/65 (system foreground/background).
void WriteXf(ByteBuffer& out, bool style) {
  std::size_t start = BeginRecord(out, RecordType::kXF);
  out.U16(0);
  out.U16(0);
  out.U16(style ? 0xFFF5 : 0x0001);
  out.U8(0x20);
  out.U8(0);
  out.U8(0);
  out.U8(0);
  out.U32(0);
  out.U32(0);
  out.U16(64 | (65 << 7));
  EndRecord(out, start);
}

// FORMAT: the eight currency and accounting number formats every workbook carries, by their
// built-in numbers, in the United States spelling.
void WriteBuiltInFormats(ByteBuffer& out) {
  struct BuiltIn {
    std::uint16_t number;
    std::u16string_view code;
  };
  static constexpr BuiltIn kFormats[] = {
      {5, u"\"$\"#,##0_);\\(\"$\"#,##0\\)"},
      {6, u"\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)"},
      {7, u"\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)"},
      {8, u"\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)"},
      {42, u"_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)"},
      {41, u"_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
      {44, u"_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)"},
      {43, u"_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)"},
  };
  for (const BuiltIn& format : kFormats) {
    std::size_t start = BeginRecord(out, RecordType::kFormat);
    out.U16(format.number);
    out.U16(static_cast<std::uint16_t>(format.code.size()));
    out.U8(0);
    WriteUnits(out, format.code, false);
    EndRecord(out, start);
  }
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

// A record holding one XLUnicodeString of at most 255 characters.
void WriteStringRecord(ByteBuffer& out, RecordType type, std::u16string_view text) {
  bool wide = NeedsWideUnits(text);
  std::size_t start = BeginRecord(out, type);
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

// SETUP: Letter paper (1), scale 100 %, first page number 1, fit to 1 × 1 pages (unused), flags
// (left to right, portrait, printer settings valid), 600 × 600 dpi, header and footer margins
// 0.5 inch, one copy.
void WriteSetup(ByteBuffer& out) {
  std::size_t start = BeginRecord(out, RecordType::kSetup);
  out.U16(1);
  out.U16(100);
  out.U16(1);
  out.U16(1);
  out.U16(1);
  out.U16(0x0002);
  out.U16(600);
  out.U16(600);
  out.F64(0.5);
  out.F64(0.5);
  out.U16(1);
  EndRecord(out, start);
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

// ROW: row, first used column, last used column + 1, height 255 twips (the default), reserved,
// unused, flags (none; reserved bit 8 set), XF 15 (unused while the row has no format).
void WriteRow(ByteBuffer& out, std::uint16_t row, std::uint8_t first_column, std::uint8_t last_column) {
  std::size_t start = BeginRecord(out, RecordType::kRow);
  out.U16(row);
  out.U16(first_column);
  out.U16(last_column + 1u);
  out.U16(255);
  out.U16(0);
  out.U16(0);
  out.U16(0x0100);
  out.U16(kCellXf);
  EndRecord(out, start);
}

// NUMBER: row, column, XF, IEEE 754 double (never -0 or a denormal).
void WriteNumber(ByteBuffer& out, CellRef at, double value) {
  std::size_t start = BeginRecord(out, RecordType::kNumber);
  out.U16(at.row);
  out.U16(at.column);
  out.U16(kCellXf);
  out.F64(StorableNumber(value));
  EndRecord(out, start);
}

// LABELSST: row, column, XF, index into the shared string table.
void WriteLabelSst(ByteBuffer& out, CellRef at, std::uint32_t string_index) {
  std::size_t start = BeginRecord(out, RecordType::kLabelSst);
  out.U16(at.row);
  out.U16(at.column);
  out.U16(kCellXf);
  out.U32(string_index);
  EndRecord(out, start);
}

// BOOLERR: row, column, XF, value 0 or 1, fError 0 (a boolean, not an error code).
void WriteBoolErr(ByteBuffer& out, CellRef at, bool value) {
  std::size_t start = BeginRecord(out, RecordType::kBoolErr);
  out.U16(at.row);
  out.U16(at.column);
  out.U16(kCellXf);
  out.U8(value ? 1 : 0);
  out.U8(0);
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

// WINDOW2: grbit (gridlines, headers, zeros, automatic grid colour, outline symbols; the
// selected sheet also selected and shown), top row 0, left column 0, grid colour 64, reserved,
// page break preview and normal zoom at their defaults, reserved.
void WriteWindow2(ByteBuffer& out, bool selected) {
  std::size_t start = BeginRecord(out, RecordType::kWindow2);
  out.U16(selected ? 0x06B6 : 0x00B6);
  out.U16(0);
  out.U16(0);
  out.U16(64);
  out.U16(0);
  out.U16(0);
  out.U16(0);
  out.U32(0);
  EndRecord(out, start);
}

}  // namespace xls
