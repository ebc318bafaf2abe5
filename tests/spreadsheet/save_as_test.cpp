// SaveAs: the workbook written under the name the client gives, resolved
// against the working folder, read back by xlrd; failures raised as
// exceptions that name the cause, leaving no file behind.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>

#include "commands.h"
#include "server_session.h"

namespace spreadsheet_test {
namespace {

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

  void Put(IDispatch* target, int row, int column, const Value& value) {
    ComPtr<IDispatch> cells = MemberObject(target, kCells);
    ASSERT_EQ(Call(cells.Get(), kItem, DISPATCH_PROPERTYPUT, {Value::Integer(row), Value::Integer(column)}, &value).hr,
              S_OK);
  }

  Outcome SaveAs(IDispatch* target, std::u16string_view name) {
    return Call(target, kSaveAs, DISPATCH_METHOD, {Value::Text(name)});
  }

  std::string ReadCells(const std::filesystem::path& file) {
    CommandResult read = RunCommand(Quoted(std::string(SPREADSHEET_PYTHON)) + " " +
                                    Quoted(std::string(SPREADSHEET_READ_CELLS)) + " " + Quoted(file));
    EXPECT_EQ(read.exitCode, 0) << read.output;
    return read.output;
  }

  std::vector<std::string> FilesInFolder() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TemporaryFolder reserved;
  ComPtr<IDispatch> workbook, sheet;
};

TEST_F(SaveAsTest, ARelativeNameIsSavedInTheWorkingFolderWithEverySheet) {
  Put(sheet.Get(), 1, 1, Value::Text(u"Caf\u00E9 \u4E2D\U0001F600"));
  Put(sheet.Get(), 1, 2, Value::Number(0.1));
  Put(sheet.Get(), 2, 1, Value::Boolean(true));
  Put(sheet.Get(), 65536, 256, Value::Text(u""));
  ComPtr<IDispatch> sheets = MemberObject(workbook.Get(), kWorksheets);
  Outcome added = Call(sheets.Get(), kAdd, DISPATCH_METHOD);
  Put(added.result.Raw().pdispVal, 3, 3, Value::Number(-2.5e-300));

  // A worksheet's SaveAs saves its whole workbook.
  Outcome saved = SaveAs(added.result.Raw().pdispVal, u"Saved.xls");
  ASSERT_EQ(saved.hr, S_OK) << std::string(saved.description.begin(), saved.description.end());
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"Saved.xls"});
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
  Put(sheet.Get(), 1, 1, Value::Text(std::u16string(32767, u'\u4E2D')));
  ASSERT_EQ(SaveAs(workbook.Get(), u"Long.xls").hr, S_OK);
  std::string escaped;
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
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"Again.xls"});
}

TEST_F(SaveAsTest, AnAbsoluteNameIsTakenAsItIs) {
  TemporaryFolder elsewhere;
  std::string file = (elsewhere.Path() / "Elsewhere.xls").string();
  ASSERT_EQ(SaveAs(sheet.Get(), U16(file)).hr, S_OK);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(FilesInFolder().empty());
}

TEST_F(SaveAsTest, FailedSavesRaiseAnExceptionAndLeaveNoFile) {
  std::filesystem::create_directory(folder.Path() / "Taken.xls");
  struct Case {
    const char* name;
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
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"Taken.xls"});
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() / "Taken.xls"));
    EXPECT_TRUE(std::filesystem::is_empty(reserved.Path()));
    EXPECT_EQ(Call(workbook.Get(), kName, DISPATCH_PROPERTYGET).result.TextValue(), u"Book1");
  }
  EXPECT_NE(SaveAs(workbook.Get(), u"missing/Test.xls").description.find(u"missing"), std::u16string::npos);
}

// The file size limit makes the write fail partway, as a full disk does.
TEST_F(SaveAsTest, ASaveWithoutRoomKeepsTheOldFile) {
  const std::string old = "the old file, which must survive";
  std::ofstream(folder.Path() / "Full.xls", std::ios::binary) << old;
  Put(sheet.Get(), 1, 1, Value::Text(std::u16string(20000, u'\u4E2D')));
  rlimit unlimited;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = unlimited;
  small.rlim_cur = 16384;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  Outcome failed = SaveAs(workbook.Get(), u"Full.xls");

  setrlimit(RLIMIT_FSIZE, &unlimited);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(failed.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(failed.scode, STG_E_MEDIUMFULL);
  EXPECT_NE(failed.description.find(u"Full.xls"), std::u16string::npos);
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"Full.xls"});
  EXPECT_EQ(ReadFile(folder.Path() / "Full.xls"), old);
  EXPECT_EQ(Call(workbook.Get(), kName, DISPATCH_PROPERTYGET).result.TextValue(), u"Book1");
}

}  // namespace
}  // namespace spreadsheet_test
