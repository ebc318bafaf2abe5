// The BIFF8 records of an Excel 97 workbook stream, one function per record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "byte_buffer.h"
#include "xls/workbook_data.h"

namespace xls {

inline constexpr std::size_t kMaxRecordData = 8224;  // bytes of data after a record's 4-byte header
inline constexpr std::uint16_t kCellXf = 15;         // the default cell format, after the 15 style formats

// Starts a record of `type` and returns where it starts; EndRecord fills in its length.
std::size_t BeginRecord(ByteBuffer& out, std::uint16_t type);
void EndRecord(ByteBuffer& out, std::size_t record_start);

// Characters of a string, one byte each when `wide` is false, else UTF-16LE.
void WriteUnits(ByteBuffer& out, std::u16string_view units, bool wide);
bool NeedsWideUnits(std::u16string_view units);

enum class SubstreamKind : std::uint16_t { kWorkbookGlobals = 0x0005, kWorksheet = 0x0010 };

void WriteBof(ByteBuffer& out, SubstreamKind kind);
void WriteEof(ByteBuffer& out);
void WriteCodepage(ByteBuffer& out);
void WriteWindow1(ByteBuffer& out);
void WriteFont(ByteBuffer& out);
void WriteXf(ByteBuffer& out, bool style);
void WriteNormalStyle(ByteBuffer& out);
// Returns where the sheet's stream offset goes, to be patched once it is known.
std::size_t WriteBoundSheet(ByteBuffer& out, std::u16string_view name);
void WriteDimensions(ByteBuffer& out, CellRef first, CellRef last);
void WriteEmptyDimensions(ByteBuffer& out);
void WriteNumber(ByteBuffer& out, CellRef at, double value);
void WriteLabelSst(ByteBuffer& out, CellRef at, std::uint32_t string_index);
void WriteBoolErr(ByteBuffer& out, CellRef at, bool value);
void WriteWindow2(ByteBuffer& out, bool selected);

}  // namespace xls
