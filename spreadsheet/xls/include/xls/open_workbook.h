// Reading workbook files back into plain cell data: the outcome shared by the readers of every
// format, and the Excel 97 reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "xls/workbook_data.h"

namespace xls {

enum class OpenError {
  kNone,
  kNotFound,      // no such file, or a part of the path is missing
  kIsAFolder,     // the name is a folder's
  kAccessDenied,  // the file may not be read
  kTooBig,        // larger than a reader takes, or more rows or columns than a sheet holds
  kNotAWorkbook,  // not a file of the format asked for
  kDamaged,       // the format's structures contradict themselves; message says where
  kUnsupported,   // a workbook, but in a form this server does not read (message says which)
  kOutOfMemory,
  kIoError,
};

struct OpenResult {
  OpenError error = OpenError::kNone;
  std::string message;  // English, names the cause; empty on success
  bool ok() const { return error == OpenError::kNone; }
};

// The most bytes a workbook file may have to be opened: what a version-3 Compound File holds.
inline constexpr std::uint64_t kMaxOpenFileBytes = std::uint64_t{1} << 31;

// Reads the file at `path` whole into `bytes`; files over `limit` bytes are refused. The message
// gives the cause, not the file.
OpenResult ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
                         std::uint64_t limit = kMaxOpenFileBytes);

// Whether the bytes begin with the Compound File signature, as every Excel 97 file does.
bool IsCompoundFile(std::span<const std::uint8_t> file);

// Reads an Excel 97 (BIFF8) workbook: the worksheets in tab order with every cell value. On
// failure `workbook` is left empty; the message names the file.
OpenResult OpenWorkbook(const std::filesystem::path& path, WorkbookData& workbook);
// The same for the bytes of a whole file; the message says what is wrong, not where it was.
OpenResult ReadWorkbook(std::span<const std::uint8_t> file, WorkbookData& workbook);

}  // namespace xls
