// SaveAs: the workbook written under the name the client gives, resolved
// against the working folder, read back by xlrd; failures raised as
// exceptions that name the cause, leaving no file behind.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <sys/resource.h>

#include "commands.h"
#include "server_session.h"

namespace spreadsheet_test {
namespace {

// Saves workbooks with SaveAs and Save and then judges the result from outside the server, by
// listing the folder, comparing bytes or running a reader script on the file. SetUp gives each
// test a new workbook and its first sheet; Put fills cells, SaveAs returns the full outcome, and
// ReadCells returns the script's dump. Tests of failing saves check the error together with its
// effects: the folder holds nothing new and the workbook, where its name is read, still has its
// old one.
constexpr SCODE kApplicationError = static_cast<SCODE>(0x800A03EC);  // the application's error 1004

class SaveAsTest : public ServerSession {
 protected:
  // The folder the host reserves for itself, as the server process does with
  // its running object table, lies beside the working folder.
  model::ServerSettings Settings() const override {
    model::ServerSettings settings = ServerSession::Settings();
    settings.reservedFolder = reserved.Path();
    return settings;
  }

  void SetUp() override {
    ServerSession::SetUp();
    workbook = AddWorkbook();
    sheet = FirstSheet(workbook.Get());
  }

  // The assertion in here ends only this helper, not the test that called it; the test goes on
  // with its next line.
  void Put(IDispatch* target, int row, int column, const Value& value) {
    ComPtr<IDispatch> cells = MemberObject(target, kCells);
    ASSERT_EQ(Call(cells.Get(), kItem, DISPATCH_PROPERTYPUT, {Value::Integer(row), Value::Integer(column)}, &value).hr,
              S_OK);
  }

  // Passes the name alone. Tests that also give a file format call the member directly.
  Outcome SaveAs(IDispatch* target, std::u16string_view name) {
    return Call(target, kSaveAs, DISPATCH_METHOD, {Value::Text(name)});
  }

  // A reader that fails is reported with its output, and that output is still returned to the
  // caller.
  std::string ReadCells(const std::filesystem::path& file) {
    CommandResult read = RunCommand(Quoted(std::string(SPREADSHEET_PYTHON)) + " " +
                                    Quoted(std::string(SPREADSHEET_READ_CELLS)) + " " + Quoted(file));
    EXPECT_EQ(read.exitCode, 0) << read.output;
    return read.output;
  }

  // Kept apart from the working folder, so a test can aim at it by path and then check that
  // nothing was written there.
  TemporaryFolder reserved;
  ComPtr<IDispatch> workbook, sheet;
};

TEST_F(SaveAsTest, ARelativeNameIsSavedInTheWorkingFolderWithEverySheet) {
  // One text covers three cases: a Latin-1 letter, a character beyond Latin-1 and one beyond 16
  // bits, which the reader's dump shows as the pair d83d de00.
  Put(sheet.Get(), 1, 1, Value::Text(u"Caf\u00E9 \u4E2D\U0001F600"));
  Put(sheet.Get(), 1, 2, Value::Number(0.1));
  Put(sheet.Get(), 2, 1, Value::Boolean(true));
  Put(sheet.Get(), 65536, 256, Value::Text(u"'"));  // an apostrophe alone: an empty text
  ComPtr<IDispatch> sheets = MemberObject(workbook.Get(), kWorksheets);
  // Without arguments the new sheet goes before the active one, which is why Sheet4 comes first in
  // the dump below.
  Outcome added = Call(sheets.Get(), kAdd, DISPATCH_METHOD);
  Put(added.result.Raw().pdispVal, 3, 3, Value::Number(-2.5e-300));

  // A worksheet's SaveAs saves its whole workbook.
  Outcome saved = SaveAs(added.result.Raw().pdispVal, u"Saved.xls");
  ASSERT_EQ(saved.hr, S_OK) << std::string(saved.description.begin(), saved.description.end());
  // Only the finished file may be in the folder; a leftover working file would show up here.
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"Saved.xls"});
  EXPECT_EQ(ReadCells(folder.Path() / "Saved.xls"),
            "sheet\t\"Sheet4\"\n"
            "Sheet4\t3\t3\tnumber\t-2.5e-300\n"
            "sheet\t\"Sheet1\"\n"
            "Sheet1\t1\t1\ttext\t\"Caf\\u00e9 \\u4e2d\\ud83d\\ude00\"\n"
            "Sheet1\t1\t2\tnumber\t0.1\n"
            "Sheet1\t2\t1\tboolean\ttrue\n"
            "Sheet1\t65536\t256\ttext\t\"\"\n"
            "sheet\t\"Sheet2\"\n"
            "sheet\t\"Sheet3\"\n");
  // The workbook takes the name of its file, and so does its window.
  EXPECT_EQ(Call(workbook.Get(), kName, DISPATCH_PROPERTYGET).result.TextValue(), u"Saved.xls");
}

TEST_F(SaveAsTest, TheLongestTextBeyondLatin1ReadsBackWhole) {
  // 32767 characters are the most a cell holds. At two bytes each they take 65534 bytes, more than
  // the 8224 one record of this format can carry, so the text has to run on over several records.
  Put(sheet.Get(), 1, 1, Value::Text(std::u16string(32767, u'\u4E2D')));
  ASSERT_EQ(SaveAs(workbook.Get(), u"Long.xls").hr, S_OK);
  std::string escaped;
  // The reader prints characters beyond ASCII as escapes, so the expected text is built the same
  // way.
  for (int i = 0; i < 32767; ++i) escaped += "\\u4e2d";
  EXPECT_EQ(ReadCells(folder.Path() / "Long.xls"),
            "sheet\t\"Sheet1\"\nSheet1\t1\t1\ttext\t\"" + escaped + "\"\nsheet\t\"Sheet2\"\nsheet\t\"Sheet3\"\n");
}

TEST_F(SaveAsTest, SavingAgainReplacesTheFile) {
  Put(sheet.Get(), 1, 1, Value::Text(u"first"));
  ASSERT_EQ(SaveAs(workbook.Get(), u"Again.xls").hr, S_OK);
  Put(sheet.Get(), 1, 1, Value::Text(u"second"));
  ASSERT_EQ(SaveAs(workbook.Get(), u"Again.xls").hr, S_OK);
  EXPECT_NE(ReadCells(folder.Path() / "Again.xls").find("\"second\""), std::string::npos);
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"Again.xls"});
}

TEST_F(SaveAsTest, AnAbsoluteNameIsTakenAsItIs) {
  TemporaryFolder elsewhere;
  std::string file = (elsewhere.Path() / "Elsewhere.xls").string();
  ASSERT_EQ(SaveAs(sheet.Get(), U16(file)).hr, S_OK);
  EXPECT_TRUE(std::filesystem::exists(file));
  // The working folder must not receive a second copy.
  EXPECT_TRUE(folder.FileNames().empty());
}

TEST_F(SaveAsTest, FailedSavesRaiseAnExceptionAndLeaveNoFile) {
  // A folder with the name of a workbook serves two cases: as the target itself, and as what would
  // remain of "Taken.xls\0/Test.xls" if the name were cut at the zero.
  std::filesystem::create_directory(folder.Path() / "Taken.xls");
  struct Case {
    const char* name;
    // A full string and not a pointer, since two names contain a zero. Their lengths are given by
    // hand for that reason: 8 + 1 + 4 = 13 for the first and 9 + 1 + 9 = 19 for the second.
    std::u16string fileName;
    SCODE scode;
  } cases[] = {
      {"FolderMissing", u"missing/Test.xls", MAKE_HRESULT_CODE(0x80070003)},
      {"NameOfAFolder", u"Taken.xls", STG_E_ACCESSDENIED},
      {"NoName", u"", E_INVALIDARG},
      // The system would end the name at the zero and save under "Test.xls".
      {"ZeroInTheName", std::u16string(u"Test.xls\0.txt", 13), kApplicationError},
      {"ZeroInTheFolder", std::u16string(u"Taken.xls\0/Test.xls", 19), kApplicationError},
      // Names the application refuses, though this system would take them.
      {"ControlCharacter", u"Te\x01st.xls", kApplicationError},
      {"LineEnd", u"Test\n.xls", kApplicationError},
      {"Colon", u"Te:st.xls", kApplicationError},
      {"Star", u"Te*st.xls", kApplicationError},
      {"QuestionMark", u"Test?.xls", kApplicationError},
      {"LessThan", u"<Test.xls", kApplicationError},
      {"GreaterThan", u"Test.xls>", kApplicationError},
      {"Bar", u"Te|st.xls", kApplicationError},
      {"Quote", u"\"Test.xls\"", kApplicationError},
      {"InAFolderName", u"Ta*ken/Test.xls", kApplicationError},
      {"TrailingBlank", u"Test.xls ", kApplicationError},
      {"TrailingDot", u"Test.xls.", kApplicationError},
      // Where the server's own socket is, by a relative and an absolute path.
      {"ReservedFolderRelative", u"../" + U16(reserved.Path().filename().string()) + u"/Test.xls", kApplicationError},
      {"ServersOwnSocket", U16((reserved.Path() / "1234.sock").string()), kApplicationError},
      {"NameTooLong", std::u16string(300, u'n') + u".xls", static_cast<SCODE>(0x800700CE)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome failed = SaveAs(workbook.Get(), c.fileName);
    EXPECT_EQ(failed.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(failed.scode, c.scode);
    EXPECT_EQ(failed.source, u"Microsoft Excel");
    EXPECT_FALSE(failed.description.empty());
    // The folder made above is the only entry, so neither a result nor a partly written file was
    // left.
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"Taken.xls"});
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() / "Taken.xls"));
    EXPECT_TRUE(std::filesystem::is_empty(reserved.Path()));
    // A failed save must not rename the workbook; the next case also starts from this name.
    EXPECT_EQ(Call(workbook.Get(), kName, DISPATCH_PROPERTYGET).result.TextValue(), u"Book1");
  }
  EXPECT_NE(SaveAs(workbook.Get(), u"missing/Test.xls").description.find(u"missing"), std::u16string::npos);
}

// The cells every format test writes, and what each reader gives back.
constexpr char kFormatDump[] =
    "sheet\t\"Sheet1\"\n"
    "Sheet1\t1\t1\ttext\t\"a,b\"\n"
    "Sheet1\t1\t2\tnumber\t0.1\n"
    "Sheet1\t2\t1\tboolean\ttrue\n"
    "Sheet1\t2\t3\tnumber\t1234567890123456.0\n"
    "sheet\t\"Sheet2\"\n"
    "sheet\t\"Sheet3\"\n";
// The comma in "a,b" forces quotes. Row 1 ends in an empty field because row 2 reaches column C.
// The large number is written as a cell shows it, 1.23457E+15, whereas the dump above keeps its 16
// digits.
constexpr char kFormatCsv[] = "\"a,b\",0.1,\r\nTRUE,,1.23457E+15\r\n";

TEST_F(SaveAsTest, TheFormatFollowsFileFormatOrElseTheExtension) {
  // Selects how the saved file is checked: CSV byte by byte, the other two through the reader
  // script.
  enum Kind { kXls, kXlsx, kCsv };
  struct Case {
    std::u16string name;
    // Empty means that the argument is not passed at all, which differs from passing 0, a format
    // that is refused.
    std::optional<int> fileFormat;
    const char* file;  // as saved, the workbook's new name
    Kind kind;
  } cases[] = {
      {u"Plain.xls", {}, "Plain.xls", kXls},
      {u"Plain.xlsx", {}, "Plain.xlsx", kXlsx},
      {u"Plain.csv", {}, "Plain.csv", kCsv},
      {u"Upper.XLSX", {}, "Upper.XLSX", kXlsx},
      {u"Excel8.xls", 56, "Excel8.xls", kXls},
      {u"Excel9795.xls", 43, "Excel9795.xls", kXls},
      {u"Normal.xls", -4143, "Normal.xls", kXls},
      {u"OpenXml.xlsx", 51, "OpenXml.xlsx", kXlsx},
      {u"Csv.csv", 6, "Csv.csv", kCsv},
      {u"CsvWindows.csv", 23, "CsvWindows.csv", kCsv},
      // A name without an extension gets its format's; another extension is kept.
      {u"Bare", {}, "Bare.xls", kXls},
      {u"BareXml", 51, "BareXml.xlsx", kXlsx},
      {u"Data.txt", 6, "Data.txt", kCsv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Each case gets a workbook of its own, because saving changes the name and format a workbook
    // keeps.
    ComPtr<IDispatch> book = AddWorkbook();
    ComPtr<IDispatch> first = FirstSheet(book.Get());
    Put(first.Get(), 1, 1, Value::Text(u"a,b"));
    Put(first.Get(), 1, 2, Value::Number(0.1));
    Put(first.Get(), 2, 1, Value::Boolean(true));
    Put(first.Get(), 2, 3, Value::Number(1234567890123456.0));
    std::vector<Value> arguments{Value::Text(c.name)};
    if (c.fileFormat) arguments.push_back(Value::Integer(*c.fileFormat));
    Outcome saved = Call(book.Get(), kSaveAs, DISPATCH_METHOD, arguments);
    ASSERT_EQ(saved.hr, S_OK) << std::string(saved.description.begin(), saved.description.end());
    std::filesystem::path file = folder.Path() / c.file;
    ASSERT_TRUE(std::filesystem::exists(file));
    if (c.kind == kCsv) {
      EXPECT_EQ(ReadFile(file), kFormatCsv);
    } else {
      // openpyxl reads the .xlsx files, xlrd the others; a name not ending in .xlsx goes to xlrd.
      std::filesystem::path readable = file;
      // This applies to Upper.XLSX: the comparison respects case, so the file is copied to a name
      // ending in .xlsx.
      if (c.kind == kXlsx && file.extension() != ".xlsx") {
        readable = folder.Path() / "readable.xlsx";
        std::filesystem::copy_file(file, readable);
      }
      EXPECT_EQ(ReadCells(readable), kFormatDump);
      // The comparison protects the saved file itself, which is the readable one in most cases.
      // The copy goes because copy_file refuses a target that already exists.
      if (readable != file) std::filesystem::remove(readable);
    }
    // The name includes an extension that was added, so "Bare" has become "Bare.xls".
    EXPECT_EQ(Call(book.Get(), kName, DISPATCH_PROPERTYGET).result.TextValue(), U16(c.file));
  }
}

TEST_F(SaveAsTest, AFileFormatThatDoesNotFitOrIsNotOfferedWritesNothing) {
  // The first five pair a format with the extension of another, such as 56, an .xls format, with
  // .xlsx; the format number does not override the extension.
  struct Case {
    std::u16string name;
    int fileFormat;
  } cases[] = {
      {u"Wrong.xlsx", 56}, {u"Wrong.xls", 51}, {u"Wrong.csv", 51}, {u"Wrong.xlsx", 6}, {u"Wrong.csv", -4143},
      // xlOpenXMLWorkbookMacroEnabled, xlTypePDF and no format at all.
      {u"Other.xlsm", 52}, {u"Other.pdf", 57}, {u"Other.xls", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fileFormat));
    Outcome refused = Call(workbook.Get(), kSaveAs, DISPATCH_METHOD, {Value::Text(c.name), Value::Integer(c.fileFormat)});
    EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(refused.scode, static_cast<SCODE>(0x800A03EC));
    EXPECT_EQ(refused.source, u"Microsoft Excel");
    // The message has to mention the number that was refused, for example 56.
    EXPECT_NE(refused.description.find(U16(std::to_string(c.fileFormat))), std::u16string::npos);
    // One workbook serves for every case, which works because a refusal changes neither the folder
    // nor the name.
    EXPECT_TRUE(folder.FileNames().empty());
    EXPECT_EQ(Call(workbook.Get(), kName, DISPATCH_PROPERTYGET).result.TextValue(), u"Book1");
  }
}

// Only the active sheet, with every value (an error value too) as its cell shows it, in UTF-8; fields with a comma,
// a quote or a line break quoted.
TEST_F(SaveAsTest, ACsvFileHoldsTheActiveSheetsTextsAsShown) {
  Put(sheet.Get(), 1, 1, Value::Text(u"Caf\u00E9 \u20AC\u4E2D\U0001F600"));
  // Quotes within a quoted field are doubled, giving "say ""hi""" in the file.
  Put(sheet.Get(), 1, 2, Value::Text(u"say \"hi\""));
  Put(sheet.Get(), 1, 3, Value::Text(u"two\nlines"));
  // Row 2 is skipped but still gets its line. Columns reach D because of rows 3 and 4, so an empty
  // row is three commas.
  Put(sheet.Get(), 3, 1, Value::Number(-2.5e-300));
  Put(sheet.Get(), 3, 2, Value::Boolean(false));
  // The sum is 0.30000000000000004 as a double, yet the cell shows 0.3.
  Put(sheet.Get(), 3, 4, Value::Number(0.1 + 0.2));
  // Shown as -1.2346E+11, one digit fewer than the positive 1.23457E+15 above: the minus sign
  // takes a place, and both are 11 characters long.
  Put(sheet.Get(), 4, 2, Value::Number(-123456789012.0));
  Put(sheet.Get(), 4, 4, Value::Error(static_cast<SCODE>(0x800A07D7)));
  ComPtr<IDispatch> sheets = MemberObject(workbook.Get(), kWorksheets);
  Outcome other = Call(sheets.Get(), kItem, DISPATCH_PROPERTYGET, {Value::Integer(2)});
  // This text must not appear, as a CSV file holds a single sheet.
  Put(other.result.Raw().pdispVal, 9, 9, Value::Text(u"not on the active sheet"));

  ASSERT_EQ(SaveAs(workbook.Get(), u"Shown.csv").hr, S_OK);
  EXPECT_EQ(ReadFile(folder.Path() / "Shown.csv"),
            "Caf\xC3\xA9 \xE2\x82\xAC\xE4\xB8\xAD\xF0\x9F\x98\x80,\"say \"\"hi\"\"\",\"two\nlines\",\r\n"
            ",,,\r\n"
            "-2.5E-300,FALSE,,0.3\r\n"
            ",-1.2346E+11,,#DIV/0!\r\n");
}

TEST_F(SaveAsTest, SaveWritesTheOwnFileInTheOwnFormat) {
  Put(sheet.Get(), 1, 1, Value::Text(u"first"));
  // Never saved: its name in the working folder, an Excel 97 file.
  ASSERT_EQ(Call(workbook.Get(), kSave, DISPATCH_METHOD).hr, S_OK);
  EXPECT_EQ(ReadCells(folder.Path() / "Book1.xls"),
            "sheet\t\"Sheet1\"\nSheet1\t1\t1\ttext\t\"first\"\nsheet\t\"Sheet2\"\nsheet\t\"Sheet3\"\n");

  // From here on the workbook's own file is Kept.csv and its own format CSV, so the next Save must
  // not go back to Book1.xls.
  ASSERT_EQ(SaveAs(workbook.Get(), u"Kept.csv").hr, S_OK);
  Put(sheet.Get(), 1, 1, Value::Text(u"second"));
  ASSERT_EQ(Call(workbook.Get(), kSave, DISPATCH_METHOD).hr, S_OK);
  EXPECT_EQ(ReadFile(folder.Path() / "Kept.csv"), "second\r\n");
  // SaveAs without a name keeps the file and its format too.
  Put(sheet.Get(), 1, 1, Value::Text(u"third"));
  ASSERT_EQ(Call(workbook.Get(), kSaveAs, DISPATCH_METHOD).hr, S_OK);
  EXPECT_EQ(ReadFile(folder.Path() / "Kept.csv"), "third\r\n");
  // Saving under a new name leaves the earlier file where it is.
  EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"Book1.xls", "Kept.csv"}));
}

// The file size limit makes the write fail partway, as a full disk does.
TEST_F(SaveAsTest, ASaveWithoutRoomKeepsTheOldFile) {
  // This need not be a workbook; it only has to be recognisable byte for byte afterwards.
  const std::string old = "the old file, which must survive";
  // The stream is a temporary and closes at the end of the statement, so the old file is complete
  // before the limit is set.
  std::ofstream(folder.Path() / "Full.xls", std::ios::binary) << old;
  // 20000 characters of two bytes are 40000 bytes, well over the limit of 16384 set below.
  Put(sheet.Get(), 1, 1, Value::Text(std::u16string(20000, u'\u4E2D')));
  rlimit unlimited;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with an error the server can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = unlimited;
  // Only the soft limit is lowered. The hard one stays, so the process is allowed to raise it
  // again.
  small.rlim_cur = 16384;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  Outcome failed = SaveAs(workbook.Get(), u"Full.xls");

  // The limit holds for the whole process, so it is lifted before the checks run. No assertion
  // stands between setting and restoring it, since one that failed would leave the limit on for
  // later tests.
  setrlimit(RLIMIT_FSIZE, &unlimited);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(failed.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(failed.scode, STG_E_MEDIUMFULL);
  EXPECT_NE(failed.description.find(u"Full.xls"), std::u16string::npos);
  // No partly written file may remain beside the old one.
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"Full.xls"});
  // The old bytes are intact, so the target is not emptied before the new contents have been
  // written in full.
  EXPECT_EQ(ReadFile(folder.Path() / "Full.xls"), old);
  EXPECT_EQ(Call(workbook.Get(), kName, DISPATCH_PROPERTYGET).result.TextValue(), u"Book1");
}

}  // namespace
}  // namespace spreadsheet_test
