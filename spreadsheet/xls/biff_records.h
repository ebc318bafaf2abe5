// The BIFF8 records of an Excel 97 workbook stream, one function per record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "byte_buffer.h"
#include "record_types.h"
#include "xls/workbook_data.h"

namespace xls {

inline constexpr std::size_t kMaxRecordData = 8224;  // bytes of data after a record's 4-byte header
inline constexpr std::uint16_t kCellXf = 15;         // the default cell format, after the 15 style formats

// Starts a record of `type` and returns where it starts; EndRecord fills in its length.
std::size_t BeginRecord(ByteBuffer& out, RecordType type);
void EndRecord(ByteBuffer& out, std::size_t record_start);

// Characters of a string, one byte each when `wide` is false, else UTF-16LE.
void WriteUnits(ByteBuffer& out, std::u16string_view units, bool wide);
bool NeedsWideUnits(std::u16string_view units);

enum class SubstreamKind : std::uint16_t { kWorkbookGlobals = 0x0005, kWorksheet = 0x0010 };

inline constexpr std::size_t kRowRecordBytes = 20;  // header included
inline constexpr std::size_t kRowsPerBlock = 32;    // rows of one Row/DBCell block

void WriteBof(ByteBuffer& out, SubstreamKind kind);
void WriteEof(ByteBuffer& out);
// A record whose data is one 16-bit value, or one double.
void WriteShortRecord(ByteBuffer& out, RecordType type, std::uint16_t value);
void WriteDoubleRecord(ByteBuffer& out, RecordType type, double value);
void WriteInterfaceEnd(ByteBuffer& out);
void WriteWriteAccess(ByteBuffer& out, std::u16string_view user_name);
void WriteRrTabId(ByteBuffer& out, std::size_t sheet_count);
void WriteWindow1(ByteBuffer& out);
void WriteFont(ByteBuffer& out);
void WriteBuiltInFormats(ByteBuffer& out);
void WriteXf(ByteBuffer& out, bool style);
void WriteNormalStyle(ByteBuffer& out);
// Returns where the sheet's stream offset goes, to be patched once it is known.
std::size_t WriteBoundSheet(ByteBuffer& out, std::u16string_view name);
void WriteCountry(ByteBuffer& out);

// Returns where the file positions go (DefColWidth, then one per block), to be patched.
std::size_t WriteIndex(ByteBuffer& out, std::uint32_t first_row, std::uint32_t last_row_plus_1, std::size_t blocks);
void WriteGuts(ByteBuffer& out);
void WriteDefaultRowHeight(ByteBuffer& out);
void WriteHeader(ByteBuffer& out, std::u16string_view text);
void WriteFooter(ByteBuffer& out, std::u16string_view text);
void WriteSetup(ByteBuffer& out);
void WriteDimensions(ByteBuffer& out, CellRef first, CellRef last);
void WriteEmptyDimensions(ByteBuffer& out);
void WriteRow(ByteBuffer& out, std::uint16_t row, std::uint8_t first_column, std::uint8_t last_column);
void WriteNumber(ByteBuffer& out, CellRef at, double value);
void WriteLabelSst(ByteBuffer& out, CellRef at, std::uint32_t string_index);
void WriteBoolErr(ByteBuffer& out, CellRef at, bool value);
// `first_row_back`: bytes from this record back to the block's first Row record; `cell_steps`:
// per row, the step to its first cell (see the record's comment).
void WriteDbCell(ByteBuffer& out, std::uint32_t first_row_back, std::span<const std::uint16_t> cell_steps);
void WriteWindow2(ByteBuffer& out, bool selected);

}  // namespace xls
