/*
 * Runs other programs on xls files and compares what comes back with the workbook that was
 * written. A reader's command line goes through RunCommand, and its dump is meant to match
 * ExpectedDump line by line, which FirstDifference checks. CellDifference and FormatDifference
 * compare two WorkbookData directly instead. All three comparisons return an empty string for a
 * match and otherwise describe the first mismatch they meet.
 */
#include "xls_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "workbook_stream.h"
#include "xls/utf8_text.h"

namespace xls::testing {

// mkdtemp replaces the six X's in place, so it needs the writable string. If it fails, the
// constructor throws and the destructor doesn't run, so nothing is removed.
ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "xls-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // A test may have taken away rights on the folder, and without them its entries can't be
  // deleted. Errors go into ignored because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

// Names of direct children only, sorted because directory iteration has no fixed order.
std::vector<std::string> ScratchFolder::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs the command through the shell and captures only its standard output, so callers add 2>&1 to
// get error messages too. An exit code of -1 means that the pipe could not be opened or the
// program did not exit normally, for example after a signal.
CommandResult RunCommand(const std::string& command) {
  CommandResult result{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[1 << 16];
  // Reads to the end before pclose, so that a program with much output can finish writing.
  // Appending by count keeps zero bytes.
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
  int status = pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Single quotes keep the shell from splitting a path at spaces or expanding a dollar sign.
std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

CommandResult ConvertWithLibreOffice(const ScratchFolder& folder, const std::filesystem::path& file,
                                     const std::string& filter) {
  // A profile of its own keeps the conversion apart from the user's settings and from a
  // LibreOffice already running.
  std::string profile = "file://" + (folder / "profile").string();
  return RunCommand("soffice -env:UserInstallation=" + profile + " --headless --convert-to '" + filter +
                    "' --outdir " + Quoted(folder / "out") + " " + Quoted(file) + " 2>&1");
}

// FullHeightCsvLine expects commas and UTF-8, so these filter options and that function must
// change together.
CommandResult ConvertToCsvWithLibreOffice(const ScratchFolder& folder, const std::filesystem::path& file) {
  return ConvertWithLibreOffice(folder, file, "csv:Text - txt - csv (StarCalc):44,34,76");
}

CommandResult ConvertToXlsWithLibreOffice(const ScratchFolder& folder, const std::filesystem::path& file) {
  return ConvertWithLibreOffice(folder, file, "xls:MS Excel 97");
}

// A file that can't be opened gives an empty string, just like an empty file.
std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the data is flushed before the
  // function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

namespace {

// Writes each unit low byte first, so U+20AC becomes "ac20" and a surrogate pair becomes eight
// digits. Plain hex keeps line breaks and console encodings out of the dump.
std::string Utf16Hex(std::u16string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (char16_t unit : text) {
    for (int byte : {unit & 0xFF, unit >> 8}) {
      hex += kDigits[byte >> 4];
      hex += kDigits[byte & 15];
    }
  }
  return hex;
}

// Zeros of either sign, denormals, infinities and NaN all become plain zero. Other values keep
// their exact bits, so 1.5 gives 3ff8000000000000.
std::string NumberBits(double value) {
  if (!std::isnormal(value)) value = 0.0;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
  return text;
}

}  // namespace

const char* NameOf(Reader reader) {
  switch (reader) {
    case Reader::kXlrd: return "xlrd";
    case Reader::kPoi: return "Apache POI";
    case Reader::kSheetJs: return "SheetJS";
  }
  return "?";
}

// arguments goes in unquoted, so it can hold several, and it comes before the file.
std::string ReaderCommand(Reader reader, const std::filesystem::path& file, const std::string& arguments) {
  const std::string readers = XLS_READERS_FOLDER;
  std::string program;
  switch (reader) {
    case Reader::kXlrd: program = std::string(XLS_PYTHON) + " " + readers + "/read_xls.py"; break;
    case Reader::kPoi: program = "java -cp " + std::string(XLS_POI_CLASSPATH) + " " + readers + "/ReadXls.java"; break;
    case Reader::kSheetJs: program = "NODE_PATH=" + std::string(XLS_NODE_MODULES) + " node " + readers + "/read_xls.js"; break;
  }
  return program + (arguments.empty() ? "" : " " + arguments) + " " + Quoted(file) + " 2>&1";
}

// The expectation doesn't stop the test, so the output is returned even after a failure. It
// includes error messages, so a mere warning also shows up in a comparison.
std::string DumpWith(Reader reader, const std::filesystem::path& file) {
  CommandResult result = RunCommand(ReaderCommand(reader, file));
  EXPECT_EQ(result.exit_code, 0) << NameOf(reader) << ": " << result.output.substr(0, 2000);
  return result.output;
}

// The reader programs must print this same layout in the same cell order. A 1.5 in the first cell
// of the first sheet gives "cell 0 0 0 number 3ff8000000000000". Empty cells get no line, but an
// empty text does.
std::string ExpectedDump(const WorkbookData& workbook) {
  std::string dump;
  for (std::size_t sheet = 0; sheet < workbook.sheets.size(); ++sheet) {
    dump += "sheet " + std::to_string(sheet) + " " + Utf16Hex(workbook.sheets[sheet].name) + "\n";
    for (const auto& [at, value] : workbook.sheets[sheet].cells) {
      std::string place = "cell " + std::to_string(sheet) + " " + std::to_string(at.row) + " " +
                          std::to_string(at.column) + " ";
      if (const auto* number = std::get_if<double>(&value)) {
        dump += place + "number " + NumberBits(*number) + "\n";
      } else if (const auto* text = std::get_if<std::u16string>(&value)) {
        dump += place + "text " + Utf16Hex(*text) + "\n";
      } else if (const auto* boolean = std::get_if<bool>(&value)) {
        dump += place + "boolean " + (*boolean ? "1" : "0") + "\n";
      } else if (const auto* error = std::get_if<CellError>(&value)) {
        dump += place + "error " + std::to_string(static_cast<int>(*error)) + "\n";
      }
    }
  }
  return dump;
}

std::vector<std::uint8_t> JoinedStream(const WorkbookData& workbook) {
  WorkbookStream stream;
  EXPECT_EQ(BuildWorkbookStream(WorkbookView::Of(workbook), stream), std::nullopt);
  std::vector<std::uint8_t> joined;
  for (std::span<const std::uint8_t> piece : stream.Pieces()) joined.insert(joined.end(), piece.begin(), piece.end());
  return joined;
}

std::string HexOf(std::span<const std::uint8_t> bytes) {
  std::string hex;
  char byte[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(byte, sizeof byte, "%02x", b);
    hex += byte;
  }
  return hex;
}

namespace {

std::string Describe(const CellValue& value) {
  if (const double* number = std::get_if<double>(&value)) {
    // Seventeen digits tell any two doubles apart. The longest result, such as
    // -1.7976931348623157e+308 after "number ", fills the buffer exactly with its terminator.
    char text[32];
    std::snprintf(text, sizeof text, "number %.17g", *number);
    return text;
  }
  if (const auto* text = std::get_if<std::u16string>(&value)) {
    return "text of " + std::to_string(text->size()) + " units \"" + Utf8FromUtf16(text->substr(0, 40)) + "\"";
  }
  if (const bool* boolean = std::get_if<bool>(&value)) return *boolean ? "TRUE" : "FALSE";
  return "empty";
}

// Turns written cells into what should be read back: empty ones are dropped and numbers pass
// through StorableNumber.
std::map<CellRef, CellValue> AsStored(const std::map<CellRef, CellValue>& cells) {
  std::map<CellRef, CellValue> stored;
  for (const auto& [at, value] : cells) {
    if (std::holds_alternative<std::monostate>(value)) continue;
    const double* number = std::get_if<double>(&value);
    stored.emplace(at, number ? CellValue(StorableNumber(*number)) : value);
  }
  return stored;
}

}  // namespace

std::string CellDifference(const WorkbookData& read, const WorkbookData& written) {
  if (read.sheets.size() != written.sheets.size()) {
    return std::to_string(read.sheets.size()) + " sheets read, " + std::to_string(written.sheets.size()) + " written";
  }
  for (std::size_t i = 0; i < read.sheets.size(); ++i) {
    const SheetData& sheet = read.sheets[i];
    std::string where = "sheet " + std::to_string(i + 1) + " ";
    if (sheet.name != written.sheets[i].name) return where + "is named '" + Utf8FromUtf16(sheet.name) + "'";
    std::map<CellRef, CellValue> expected = AsStored(written.sheets[i].cells);
    auto a = sheet.cells.begin();
    auto e = expected.begin();
    // Both maps are sorted by position, so walking them in step finds the first cell present on
    // one side only. The loop then stops with an iterator short of its end, and the check below
    // reports it.
    for (; a != sheet.cells.end() && e != expected.end(); ++a, ++e) {
      if (a->first != e->first) break;
      if (!(a->second == e->second)) {
        return where + "row " + std::to_string(a->first.row) + " column " + std::to_string(a->first.column) + ": read " +
               Describe(a->second) + ", written " + Describe(e->second);
      }
    }
    if (a != sheet.cells.end() || e != expected.end()) {
      auto name = [](auto it, auto end) {
        return it == end ? std::string("nothing")
                         : "row " + std::to_string(it->first.row) + " column " + std::to_string(it->first.column);
      };
      return where + "has " + std::to_string(sheet.cells.size()) + " cells, written " + std::to_string(expected.size()) +
             "; first apart: read " + name(a, sheet.cells.end()) + ", written " + name(e, expected.end());
    }
  }
  return "";
}

namespace {

std::string Hex(Rgb color) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", color);
  return text;
}

std::string Describe(const BorderFormat& border) {
  return std::to_string(static_cast<int>(border.line)) + ":" + Hex(border.color);
}

// A field left out here would give a mismatch message whose two sides look the same.
std::string Describe(const CellFormat& format) {
  const FontFormat& font = format.font;
  return "font " + Utf8FromUtf16(font.name) + "/" + std::to_string(font.height) + (font.bold ? "/bold" : "") +
         (font.italic ? "/italic" : "") + "/underline " + std::to_string(static_cast<int>(font.underline)) + "/" +
         Hex(font.color) + " fill " + std::to_string(static_cast<int>(format.fill.pattern)) + "/" +
         Hex(format.fill.color) + "/" + Hex(format.fill.pattern_color) + " borders " + Describe(format.left) + "," +
         Describe(format.right) + "," + Describe(format.top) + "," + Describe(format.bottom) + " align " +
         std::to_string(static_cast<int>(format.horizontal)) + "/" + std::to_string(static_cast<int>(format.vertical)) +
         (format.wrap ? "/wrap" : "") + "/" + std::to_string(format.rotation) + " format " +
         Utf8FromUtf16(format.number_format);
}

}  // namespace

// Compares formats cell by cell and by content. Surplus sheets are passed over here;
// CellDifference reports them. Rows run to the larger RowsInUse, so a format present on one side
// only is found.
std::string FormatDifference(const WorkbookData& read, const WorkbookData& written) {
  for (std::size_t i = 0; i < std::min(read.sheets.size(), written.sheets.size()); ++i) {
    const SheetFormats& a = read.sheets[i].formats;
    const SheetFormats& e = written.sheets[i].formats;
    for (std::size_t row = 0; row < std::max(a.RowsInUse(), e.RowsInUse()); ++row) {
      for (int column = 0; column < 256; ++column) {
        CellRef at{static_cast<std::uint16_t>(row), static_cast<std::uint8_t>(column)};
        if (a.At(at) == e.At(at)) continue;
        return "sheet " + std::to_string(i + 1) + " row " + std::to_string(row) + " column " + std::to_string(column) +
               ": read " + Describe(a.At(at)) + ", written " + Describe(e.At(at));
      }
    }
  }
  return "";
}

std::string FirstDifference(const std::string& actual, const std::string& expected) {
  std::istringstream a(actual), e(expected);
  std::string line_a, line_e;
  for (int line = 1;; ++line) {
    bool more_a = static_cast<bool>(std::getline(a, line_a));
    bool more_e = static_cast<bool>(std::getline(e, line_e));
    if (!more_a && !more_e) return "";
    // Text alone isn't enough: "a\n" and "a\n\n" differ only in that the second still has a line,
    // an empty one. A missing final line break is not a difference.
    if (line_a != line_e || more_a != more_e) {
      return "line " + std::to_string(line) + ": read back \"" + line_a.substr(0, 200) + "\", expected \"" +
             line_e.substr(0, 200) + "\"";
    }
  }
}

}  // namespace xls::testing
