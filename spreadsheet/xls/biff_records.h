// The BIFF8 records of an Excel 97 workbook stream, one function per record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "byte_buffer.h"
#include "record_types.h"
#include "xls/cell_format.h"
#include "xls/workbook_data.h"

namespace xls {

inline constexpr std::size_t kMaxRecordData = 8224;  // bytes of data after a record's 4-byte header
inline constexpr std::uint16_t kCellXf = 15;         // the default cell format, after the 15 style formats
inline constexpr std::uint16_t kFirstCustomFormat = 164;  // number formats below are built in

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
void WriteFont(ByteBuffer& out, const FontFormat& font);
void WriteBuiltInFormats(ByteBuffer& out);
// The built-in number of `code` among those WriteBuiltInFormats writes, or General's 0; none
// for a code that needs a FORMAT of its own.
std::optional<std::uint16_t> BuiltInFormatNumber(std::u16string_view code);
void WriteFormat(ByteBuffer& out, std::uint16_t number, std::u16string_view code);
void WriteStyleXf(ByteBuffer& out);
// A cell XF: `font` and `number_format` are the numbers of its FONT and FORMAT.
void WriteCellXf(ByteBuffer& out, std::uint16_t font, std::uint16_t number_format, const CellFormat& format);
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
void WriteSetup(ByteBuffer& out, const PageSetup& setup);
void WriteColInfo(ByteBuffer& out, std::uint8_t first, std::uint8_t last, double width);
inline constexpr std::size_t kMergedAreasPerRecord = 1026;
void WriteMergeCells(ByteBuffer& out, std::span<const CellBlock> merged);
void WriteScl(ByteBuffer& out, int zoom);
void WritePane(ByteBuffer& out, const WindowSettings& window);
void WriteSupBook(ByteBuffer& out, std::size_t sheet_count);
void WriteExternSheet(ByteBuffer& out, std::span<const std::uint16_t> sheets);
// `extern_sheet`: the sheet's entry in EXTERNSHEET; `sheet`: its place in the workbook, 0-based.
void WritePrintTitles(ByteBuffer& out, std::uint16_t extern_sheet, std::uint16_t sheet, const PageSetup& setup);
void WriteFilterDatabase(ByteBuffer& out, std::uint16_t extern_sheet, std::uint16_t sheet, const CellBlock& block);
void WriteAutoFilterInfo(ByteBuffer& out, const CellBlock& block);
void WriteDimensions(ByteBuffer& out, CellRef first, CellRef last);
void WriteEmptyDimensions(ByteBuffer& out);
// A row without cells spans no columns; `height` is null for the standard height. A `hidden`
// row keeps its height for when it shows again.
void WriteRow(ByteBuffer& out, std::uint16_t row, std::uint8_t first_column, std::uint8_t last_column, bool has_cells,
              const RowHeight* height, bool hidden = false);
// Cell records: `xf` is the number of the cell's XF.
void WriteNumber(ByteBuffer& out, CellRef at, std::uint16_t xf, double value);
void WriteLabelSst(ByteBuffer& out, CellRef at, std::uint16_t xf, std::uint32_t string_index);
void WriteBoolErr(ByteBuffer& out, CellRef at, std::uint16_t xf, bool value);
void WriteBoolErr(ByteBuffer& out, CellRef at, std::uint16_t xf, CellError value);
void WriteBlank(ByteBuffer& out, CellRef at, std::uint16_t xf);
// `first_row_back`: bytes from this record back to the block's first Row record; `cell_steps`:
// per row, the step to its first cell (see the record's comment).
void WriteDbCell(ByteBuffer& out, std::uint32_t first_row_back, std::span<const std::uint16_t> cell_steps);
void WriteWindow2(ByteBuffer& out, const WindowSettings& window, bool selected);

}  // namespace xls
