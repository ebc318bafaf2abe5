// Helpers shared by the workbook writer tests: scratch folders, running the independent
// readers, and what they should report for a given workbook.
#pragma once

#include <filesystem>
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

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

// xlrd's dump of an .xls file (see read_xls.py), and the dump `workbook` should give.
std::string DumpWithXlrd(const std::filesystem::path& file);
std::string ExpectedDump(const WorkbookData& workbook);
// The first line where two dumps differ, or "" when they are equal.
std::string FirstDifference(const std::string& actual, const std::string& expected);

}  // namespace xls::testing
