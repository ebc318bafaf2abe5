// Helpers shared by the workbook writer tests: scratch folders, running the independent
// readers, and what they should report for a given workbook.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "xls/workbook_data.h"

namespace xls::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Names of the entries in the folder, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};

struct CommandResult {
  int exit_code;
  std::string output;  // standard output
};
CommandResult RunCommand(const std::string& command);
std::string Quoted(const std::filesystem::path& path);
// LibreOffice, headless with a profile of its own in `folder`, converts `file` with `filter`
// ("xlsx", "csv:...") in folder/out (same name, the filter's extension).
CommandResult ConvertWithLibreOffice(const ScratchFolder& folder, const std::filesystem::path& file,
                                     const std::string& filter);
// The same to CSV (.csv).
CommandResult ConvertToCsvWithLibreOffice(const ScratchFolder& folder, const std::filesystem::path& file);
// The same to an Excel 97 file (.xls), which holds each number LibreOffice read bit for bit.
CommandResult ConvertToXlsWithLibreOffice(const ScratchFolder& folder, const std::filesystem::path& file);

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

// The independent readers that dump an .xls file's sheets and cells (see readers/read_xls.py).
enum class Reader { kXlrd, kPoi, kSheetJs };
const char* NameOf(Reader reader);
// The command that runs `reader` on `file` with `arguments` before the file's name.
std::string ReaderCommand(Reader reader, const std::filesystem::path& file, const std::string& arguments = "");
std::string DumpWith(Reader reader, const std::filesystem::path& file);
inline std::string DumpWithXlrd(const std::filesystem::path& file) { return DumpWith(Reader::kXlrd, file); }
// The dump `workbook` should give: every cell as it was put, but -0 and denormal numbers, which
// the file cannot hold, as +0.
std::string ExpectedDump(const WorkbookData& workbook);
// The workbook stream written for `workbook`, in one piece.
std::vector<std::uint8_t> JoinedStream(const WorkbookData& workbook);

// Bytes as lower-case hexadecimal digits, two a byte, nothing between.
std::string HexOf(std::span<const std::uint8_t> bytes);

// What differs between two workbooks' sheet names and cells, or "" when nothing does. `written`
// is what was saved: its empty cells are left out and -0 and denormals taken as +0, as files hold
// them.
std::string CellDifference(const WorkbookData& read, const WorkbookData& written);

// The first cell whose format differs between two workbooks of the same sheets, or "" when
// none does.
std::string FormatDifference(const WorkbookData& read, const WorkbookData& written);

// The first line where two dumps differ, or "" when they are equal.
std::string FirstDifference(const std::string& actual, const std::string& expected);

}  // namespace xls::testing
