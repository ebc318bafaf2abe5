// Workbooks.Open through IDispatch, as clients call it: what SaveAs wrote opens again in each
// format with its cells, name and format, so that Save writes in place; text files split as
// Format and Delimiter say; files that cannot be opened raise the application's error and open
// nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "commands.h"
#include "server_session.h"

namespace spreadsheet_test {
namespace {

// The low 16 bits, 0x03EC, are 1004. The cast is needed because the literal is unsigned and SCODE
// is signed.
constexpr SCODE kApplicationError = static_cast<SCODE>(0x800A03EC);  // the application's error 1004

// Each UTF-16 unit is cut to one char, with no conversion to UTF-8: U+00E9 becomes the single byte
// E9. That is enough for the text compared here, but units above 0xFF would lose their high byte.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

class OpenTest : public ServerSession {
 protected:
  // Arguments go by position, so a caller fills the places it skips with Value::Missing().
  Outcome Open(std::vector<Value> arguments) {
    return Call(MemberObject(application.Get(), kWorkbooks).Get(), kOpen, DISPATCH_METHOD, arguments);
  }
  Outcome Open(std::u16string_view name) {
    std::vector<Value> arguments;
    arguments.push_back(Value::Text(name));
    return Open(std::move(arguments));
  }
  int32_t WorkbookCount() {
    return Call(MemberObject(application.Get(), kWorkbooks).Get(), kCount, DISPATCH_PROPERTYGET).result.Raw().lVal;
  }
  // A failing ASSERT leaves this helper only, and the calling test runs on. Row and column are the
  // index arguments of the property put, and the new value is passed apart from them.
  void Put(IDispatch* sheet, int row, int column, const Value& value) {
    ComPtr<IDispatch> cells = MemberObject(sheet, kCells);
    ASSERT_EQ(Call(cells.Get(), kItem, DISPATCH_PROPERTYPUT, {Value::Integer(row), Value::Integer(column)}, &value).hr, S_OK);
  }
  // The cells' values of the first row and column, as "kind:value" words.
  std::string Describe(IDispatch* sheet, int row, int column) {
    Value value = CellValue(sheet, row, column);
    // The kind is part of the word so that the text "1" and the number 1 do not compare equal.
    // std::to_string writes six decimals, so 0.25 reads "number:0.250000".
    switch (value.Raw().vt) {
      case VT_EMPTY: return "empty";
      case VT_R8: return "number:" + std::to_string(value.Raw().dblVal);
      case VT_BOOL: return std::string("boolean:") + (value.Raw().boolVal ? "true" : "false");
      case VT_BSTR: return "text:" + Narrow(value.TextValue());
      default: return "type " + std::to_string(value.Raw().vt);
    }
  }
  void WriteFile(const std::string& name, const std::string& bytes) {
    // Binary mode keeps "\r\n" as the two bytes given. The temporary stream is closed at the end
    // of the statement, so the file is complete before a test opens it.
    std::ofstream(folder.Path() / name, std::ios::binary) << bytes;
  }
};

struct FormatCase {
  const char* name;
  const char16_t* file;
  bool allSheets;     // a .csv file holds the active sheet only
  const char* magic;  // how the file begins
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name instead of
// its raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class OpenSaved : public OpenTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(OpenSaved, OpensWithItsCellsNameAndFormatAndSavesInPlace) {
  SheetObjects book = AddSheetWithCells();
  Put(book.sheet.Get(), 1, 1, Value::Text(u"Caf\u00E9"));
  Put(book.sheet.Get(), 1, 2, Value::Number(0.25));
  Put(book.sheet.Get(), 2, 1, Value::Boolean(true));
  Put(book.sheet.Get(), 3, 3, Value::Number(-2.5));
  // No format is passed, so the extension of the file name decides what is written.
  ASSERT_EQ(Call(book.workbook.Get(), kSaveAs, DISPATCH_METHOD, {Value::Text(GetParam().file)}).hr, S_OK);
  // The workbook has to be closed first: opening a file that is already open gives back the open
  // workbook, and nothing would be read from disk.
  ASSERT_EQ(Call(book.workbook.Get(), kClose, DISPATCH_METHOD).hr, S_OK);

  Outcome opened = Open(GetParam().file);
  ASSERT_EQ(opened.hr, S_OK) << Narrow(opened.description);
  // This pointer is borrowed from `opened`, which therefore stays in scope until the last use of
  // the workbook.
  IDispatch* workbook = opened.result.Raw().pdispVal;
  EXPECT_EQ(Call(workbook, kName, DISPATCH_PROPERTYGET).result.TextValue(), GetParam().file);
  EXPECT_EQ(Call(MemberObject(workbook, kWorksheets).Get(), kCount, DISPATCH_PROPERTYGET).result.Raw().lVal,
            GetParam().allSheets ? 3 : 1);
  ComPtr<IDispatch> sheet = FirstSheet(workbook);
  EXPECT_EQ(Describe(sheet.Get(), 1, 1), "text:Caf\xE9");
  EXPECT_EQ(Describe(sheet.Get(), 1, 2), "number:0.250000");
  EXPECT_EQ(Describe(sheet.Get(), 2, 1), "boolean:true");
  EXPECT_EQ(Describe(sheet.Get(), 3, 3), "number:-2.500000");
  // Row 2, column 2 lies among the filled cells but was never written, so it must not come back as
  // an empty text or a zero.
  EXPECT_EQ(Describe(sheet.Get(), 2, 2), "empty");

  // Save writes the same file in the same format, and it opens again with the change.
  Put(sheet.Get(), 4, 1, Value::Text(u"saved"));
  ASSERT_EQ(Call(workbook, kSave, DISPATCH_METHOD).hr, S_OK);
  // rfind with position 0 can match at the start alone, which makes this a prefix test. For the
  // .csv file the prefix "Caf" stops before the accented letter, so the check does not depend on
  // how that letter is encoded.
  EXPECT_EQ(ReadFile(folder.Path() / GetParam().file).rfind(GetParam().magic, 0), 0u);
  ASSERT_EQ(Call(workbook, kClose, DISPATCH_METHOD).hr, S_OK);
  Outcome again = Open(GetParam().file);
  ASSERT_EQ(again.hr, S_OK) << Narrow(again.description);
  EXPECT_EQ(Describe(FirstSheet(again.result.Raw().pdispVal).Get(), 4, 1), "text:saved");
}

// The lambda supplies the last part of each test's name, which may hold only letters, digits and
// underscores; this is why the cases have names apart from their files.
INSTANTIATE_TEST_SUITE_P(Formats, OpenSaved,
                         ::testing::Values(FormatCase{"Excel97", u"Book.xls", true, "\xD0\xCF\x11\xE0"},
                                           FormatCase{"OpenXml", u"Book.xlsx", true, "PK\x03\x04"},
                                           FormatCase{"Csv", u"Book.csv", false, "Caf"}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(OpenTest, FilesThatCannotBeOpenedRaiseTheApplicationsErrorAndOpenNothing) {
  std::filesystem::create_directory(folder.Path() / "Folder.xls");
  // The file starts with the signature of an .xls file and goes on with filler, so it is
  // recognised by its beginning and fails later, as damaged. Text.xls lacks a known beginning and
  // gets a different cause.
  WriteFile("Damaged.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\x07'));
  WriteFile("Text.xls", "a,b\r\n");
  WriteFile("Damaged.xlsx", "PK\x03\x04 not a package");
  std::string tall;
  // One row more than a sheet holds: 65,537 against 65,536.
  for (int row = 0; row < 65537; ++row) tall += "1\r\n";
  WriteFile("Tall.csv", tall);
  struct Case {
    const char16_t* file;
    const char* cause;
  } cases[] = {
      {u"Missing.xls", "there is no such file"},
      {u"Folder.xls", "it is a folder"},
      {u"Damaged.xls", "damaged"},
      {u"Text.xls", "neither an Excel 97 nor an .xlsx workbook"},
      {u"Damaged.xlsx", "not an .xlsx workbook"},
      {u"Tall.csv", "more rows than the 65,536 of a sheet"},
  };
  // With Book1 open beforehand, the checks in the loop can show that a failed Open neither adds a
  // workbook nor changes the active one.
  AddWorkbook();
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.file));
    Outcome outcome = Open(c.file);
    EXPECT_EQ(outcome.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(outcome.scode, kApplicationError);
    std::string description = Narrow(outcome.description);
    // The file name and the cause are searched for separately, so the wording around them is free
    // to change.
    EXPECT_NE(description.find(Narrow(c.file)), std::string::npos) << description;
    EXPECT_NE(description.find(c.cause), std::string::npos) << description;
    EXPECT_EQ(WorkbookCount(), 1);
    EXPECT_EQ(Call(MemberObject(application.Get(), kActiveWorkbook).Get(), kName, DISPATCH_PROPERTYGET).result.TextValue(),
              u"Book1");
  }
}

TEST_F(OpenTest, TheSameFileTwiceIsTheOpenWorkbookAndAnotherOfItsNameIsRefused) {
  WriteFile("Same.csv", "1\r\n");
  std::filesystem::create_directory(folder.Path() / "other");
  WriteFile("other/Same.csv", "2\r\n");
  ASSERT_EQ(Open(u"Same.csv").hr, S_OK);
  // This takes the activation away from Same.csv, so that the second Open has something to give
  // back.
  AddWorkbook();
  Outcome again = Open(u"Same.csv");
  ASSERT_EQ(again.hr, S_OK);
  // The two are Same.csv and the added workbook; the second Open added none.
  EXPECT_EQ(WorkbookCount(), 2);
  // The open workbook becomes active again, with its cells as they are.
  EXPECT_EQ(Call(MemberObject(application.Get(), kActiveWorkbook).Get(), kName, DISPATCH_PROPERTYGET).result.TextValue(),
            u"Same.csv");
  // The full path is needed, since the bare name would mean the file that is already open. Two
  // different files of one name cannot be open together.
  Outcome namesake = Open(U16((folder.Path() / "other" / "Same.csv").string()));
  EXPECT_EQ(namesake.scode, kApplicationError);
  EXPECT_NE(Narrow(namesake.description).find("already open"), std::string::npos) << Narrow(namesake.description);
  EXPECT_EQ(WorkbookCount(), 2);
}

TEST_F(OpenTest, AReadOnlyWorkbookIsNotSavedOverItsFile) {
  WriteFile("Kept.csv", "kept\r\n");
  std::vector<Value> arguments;
  arguments.push_back(Value::Text(u"Kept.csv"));
  arguments.push_back(Value::Missing());
  // The third argument, true here, opens the workbook read-only; the second is left out.
  arguments.push_back(Value::Boolean(true));
  Outcome opened = Open(std::move(arguments));
  ASSERT_EQ(opened.hr, S_OK) << Narrow(opened.description);
  IDispatch* workbook = opened.result.Raw().pdispVal;
  // Cells of a read-only workbook can still be changed. It is Save that is refused, and the file
  // keeps its bytes, while SaveAs under another name writes the change.
  Put(FirstSheet(workbook).Get(), 1, 1, Value::Text(u"changed"));
  Outcome saved = Call(workbook, kSave, DISPATCH_METHOD);
  EXPECT_EQ(saved.scode, kApplicationError);
  EXPECT_NE(Narrow(saved.description).find("read-only"), std::string::npos);
  EXPECT_EQ(ReadFile(folder.Path() / "Kept.csv"), "kept\r\n");
  ASSERT_EQ(Call(workbook, kSaveAs, DISPATCH_METHOD, {Value::Text(u"Copy.csv")}).hr, S_OK);
  EXPECT_EQ(ReadFile(folder.Path() / "Copy.csv"), "changed\r\n");
}

// Format (the fourth argument) and Delimiter (the ninth) split a text file; a .csv file is
// split at commas whatever Format says, as the application does.
TEST_F(OpenTest, TextFilesSplitAsFormatAndDelimiterSay) {
  // The line holds a semicolon, a tab, a comma, a space and a bar once each, so each separator
  // cuts it at a different place and the first two cells tell which one was used.
  WriteFile("Line.txt", "a;b\tc,d e|f\r\n");
  WriteFile("Line.csv", "a;b\tc,d e|f\r\n");
  // An empty `format` or a null `delimiter` means that the argument is left out. With Format 6 and
  // "|x" the line is cut at the bar alone, so the first character of Delimiter counts and not the
  // whole string.
  struct Case {
    const char16_t* file;
    std::optional<int> format;
    const char16_t* delimiter;
    std::vector<std::string> cells;
  } cases[] = {
      {u"Line.txt", std::nullopt, nullptr, {"text:a;b", "text:c,d e|f"}},
      {u"Line.txt", 1, nullptr, {"text:a;b", "text:c,d e|f"}},
      {u"Line.txt", 2, nullptr, {"text:a;b\tc", "text:d e|f"}},
      {u"Line.txt", 3, nullptr, {"text:a;b\tc,d", "text:e|f"}},
      {u"Line.txt", 4, nullptr, {"text:a", "text:b\tc,d e|f"}},
      {u"Line.txt", 5, nullptr, {"text:a;b\tc,d e|f", "empty"}},
      {u"Line.txt", 6, u"|x", {"text:a;b\tc,d e", "text:f"}},
      {u"Line.csv", 4, nullptr, {"text:a;b\tc", "text:d e|f"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.file) + " Format " + (c.format ? std::to_string(*c.format) : "left out"));
    std::vector<Value> arguments;
    arguments.push_back(Value::Text(c.file));
    // The gaps put the values in their places: the file is argument 1, 2 and 3 are missing, Format
    // is 4, 5 to 8 are missing, and Delimiter is 9.
    for (int i = 0; i < 2; ++i) arguments.push_back(Value::Missing());
    arguments.push_back(c.format ? Value::Integer(*c.format) : Value::Missing());
    for (int i = 0; i < 4; ++i) arguments.push_back(Value::Missing());
    arguments.push_back(c.delimiter ? Value::Text(c.delimiter) : Value::Missing());
    Outcome opened = Open(std::move(arguments));
    ASSERT_EQ(opened.hr, S_OK) << Narrow(opened.description);
    ComPtr<IDispatch> sheet = FirstSheet(opened.result.Raw().pdispVal);
    // The sheet of a text file is named after the file without its extension.
    EXPECT_EQ(Call(sheet.Get(), kName, DISPATCH_PROPERTYGET).result.TextValue(), u"Line");
    EXPECT_EQ(Describe(sheet.Get(), 1, 1), c.cells[0]);
    EXPECT_EQ(Describe(sheet.Get(), 1, 2), c.cells[1]);
    // Most cases open Line.txt again. If it stayed open, the next Open would return it with its
    // old split and ignore the new Format.
    ASSERT_EQ(Call(opened.result.Raw().pdispVal, kClose, DISPATCH_METHOD).hr, S_OK);
  }
  // 0 and 7 lie outside the accepted 1 to 6, and 6 is refused here because no Delimiter comes with
  // it. The error also has to report an argument.
  for (int format : {0, 6, 7}) {
    std::vector<Value> arguments;
    arguments.push_back(Value::Text(u"Line.txt"));
    for (int i = 0; i < 2; ++i) arguments.push_back(Value::Missing());
    arguments.push_back(Value::Integer(format));
    Outcome refused = Open(std::move(arguments));
    EXPECT_EQ(refused.scode, kApplicationError) << format;
    EXPECT_TRUE(refused.argumentError.has_value()) << format;
  }
  // The cases closed their workbooks, so a count above 0 would mean that a refused Open had left
  // one behind.
  EXPECT_EQ(WorkbookCount(), 0);
}

}  // namespace
}  // namespace spreadsheet_test
