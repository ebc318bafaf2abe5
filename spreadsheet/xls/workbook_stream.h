// The "Workbook" stream of an Excel 97 file: the globals substream, then one substream per sheet.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "byte_buffer.h"
#include "xls/workbook_data.h"

namespace xls {

// The stream in pieces that follow each other, none of them copied into another: the globals
// in three (up to the shared string table, the table, and what follows it), then per sheet its
// head (BOF to DIMENSIONS) and its body (the cells to EOF). Every body lives in one buffer,
// written in a single pass over the cells before the heads and the globals, which need what it
// found; the shared string table grows meanwhile.
struct WorkbookStream {
  ByteBuffer globals;
  ByteBuffer shared_strings;  // SST and its CONTINUE records
  ByteBuffer globals_end;     // EXTSST and EOF
  std::vector<ByteBuffer> sheet_heads;
  ByteBuffer sheet_bodies;
  std::vector<std::size_t> body_ends;  // per sheet, where its body ends in sheet_bodies

  std::vector<std::span<const std::uint8_t>> Pieces() const;
  std::size_t size() const;
};

// Fills `stream` with `workbook`'s stream, or says why the workbook cannot be written as an
// Excel 97 file (then `stream` is to be thrown away).
std::optional<std::string> BuildWorkbookStream(const WorkbookView& workbook, WorkbookStream& stream);

}  // namespace xls
