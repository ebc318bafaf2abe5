#include "biff_records.h"

#include <algorithm>

namespace xls {

std::size_t BeginRecord(ByteBuffer& out, std::uint16_t type) {
  std::size_t start = out.size();
  out.U16(type);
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
  for (char16_t unit : units) {
    if (wide) {
      out.U16(unit);
    } else {
      out.U8(static_cast<std::uint8_t>(unit));
    }
  }
}

// BOF: vers 0x0600 (BIFF8), dt substream kind, rupBuild, rupYear 1997, bfh and sfo (lowest BIFF version 8).
void WriteBof(ByteBuffer& out, SubstreamKind kind) {
  std::size_t start = BeginRecord(out, 0x0809);
  out.U16(0x0600);
  out.U16(static_cast<std::uint16_t>(kind));
  out.U16(0x0DBB);
  out.U16(0x07CD);
  out.U32(0);
  out.U32(0x0006);
  EndRecord(out, start);
}

// EOF: ends a substream, no fields.
void WriteEof(ByteBuffer& out) { EndRecord(out, BeginRecord(out, 0x000A)); }

// CODEPAGE: cv 1200, the texts of the file are Unicode.
void WriteCodepage(ByteBuffer& out) {
  std::size_t start = BeginRecord(out, 0x0042);
  out.U16(1200);
  EndRecord(out, start);
}

// WINDOW1: window position and size (twips), grbit (scroll bars and tabs shown), active tab 0,
// first visible tab 0, one selected tab, tab bar ratio 600/1000.
void WriteWindow1(ByteBuffer& out) {
  std::size_t start = BeginRecord(out, 0x003D);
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
  std::size_t start = BeginRecord(out, 0x0031);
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
  std::size_t start = BeginRecord(out, 0x00E0);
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

// STYLE: built-in style (bit 15) on XF 0, style "Normal" (0), outline level 0xFF.
void WriteNormalStyle(ByteBuffer& out) {
  std::size_t start = BeginRecord(out, 0x0293);
  out.U16(0x8000);
  out.U8(0);
  out.U8(0xFF);
  EndRecord(out, start);
}

// BOUNDSHEET: lbPlyPos (stream offset of the sheet's BOF, patched later), visible, worksheet, name.
std::size_t WriteBoundSheet(ByteBuffer& out, std::u16string_view name) {
  std::size_t start = BeginRecord(out, 0x0085);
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

// DIMENSIONS: first used row, last used row + 1, first used column, last used column + 1, reserved.
void WriteDimensions(ByteBuffer& out, CellRef first, CellRef last) {
  std::size_t start = BeginRecord(out, 0x0200);
  out.U32(first.row);
  out.U32(last.row + 1u);
  out.U16(first.column);
  out.U16(last.column + 1u);
  out.U16(0);
  EndRecord(out, start);
}

// DIMENSIONS of a sheet without cells: all zero.
void WriteEmptyDimensions(ByteBuffer& out) {
  std::size_t start = BeginRecord(out, 0x0200);
  out.Zeros(14);
  EndRecord(out, start);
}

// NUMBER: row, column, XF, IEEE 754 double.
void WriteNumber(ByteBuffer& out, CellRef at, double value) {
  std::size_t start = BeginRecord(out, 0x0203);
  out.U16(at.row);
  out.U16(at.column);
  out.U16(kCellXf);
  out.F64(value);
  EndRecord(out, start);
}

// LABELSST: row, column, XF, index into the shared string table.
void WriteLabelSst(ByteBuffer& out, CellRef at, std::uint32_t string_index) {
  std::size_t start = BeginRecord(out, 0x00FD);
  out.U16(at.row);
  out.U16(at.column);
  out.U16(kCellXf);
  out.U32(string_index);
  EndRecord(out, start);
}

// BOOLERR: row, column, XF, value 0 or 1, fError 0 (a boolean, not an error code).
void WriteBoolErr(ByteBuffer& out, CellRef at, bool value) {
  std::size_t start = BeginRecord(out, 0x0205);
  out.U16(at.row);
  out.U16(at.column);
  out.U16(kCellXf);
  out.U8(value ? 1 : 0);
  out.U8(0);
  EndRecord(out, start);
}

// WINDOW2: grbit (gridlines, headers, zeros, automatic grid colour, outline symbols; the
// selected sheet also selected and shown), top row 0, left column 0, grid colour 64, reserved,
// page break preview and normal zoom at their defaults, reserved.
void WriteWindow2(ByteBuffer& out, bool selected) {
  std::size_t start = BeginRecord(out, 0x023E);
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
