// The fill program run against the in-process server in a process of its
// own: its 710 calls, the workbook it leaves behind read back by xlrd and
// ssconvert and its container listed by olecfinfo, the conversation trace and
// the preview page.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "commands.h"
#include "server_session.h"

namespace spreadsheet_test {
namespace {

// Runs the host program once in a temporary folder and then examines what that single run left
// behind. SetUpTestSuite writes the class list, starts the command and keeps its exit code and
// output. The tests look at the output, the saved workbook, the container's streams, the trace and
// the preview picture. Lines cuts the trace into one string per call, which lets calls be counted
// and compared by position.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ProgramConversationTest : public ::testing::Test {
 protected:
  // Runs once before the first test, as starting the program for every test would repeat the same
  // work. The folder comes first because the class list and the command both need its path. The
  // stream that writes the class list is a temporary, so the file is closed before the command
  // starts. The command changes into the folder, since the program writes to its current
  // directory; if that step fails, the && keeps the program from running elsewhere.
  static void SetUpTestSuite() {
    folder_ = new TemporaryFolder();
    std::ofstream(Folder() / "com_classes.txt") << "{00024500-0000-0000-C000-000000000046} Excel.Application.8\n";
    // The program keeps its references to the end by design; inside one
    // process nothing closes them, so a leak checker would count them.
    run_ = new CommandResult(RunCommand("cd " + Quoted(Folder()) + " && ASAN_OPTIONS=detect_leaks=0 XLFILL_COM_CLASSES=" +
                                        Quoted(Folder() / "com_classes.txt") + " " + Quoted(std::string(SPREADSHEET_PROGRAM_HOST)) +
                                        " trace.jsonl"));
  }
  static void TearDownTestSuite() {
    delete run_;
    delete folder_;
  }
  // Folder() and Run() follow pointers that are set only between SetUpTestSuite and
  // TearDownTestSuite, so neither may be used in a static initialiser.
  static const std::filesystem::path& Folder() { return folder_->Path(); }
  static const CommandResult& Run() { return *run_; }

 private:
  static TemporaryFolder* folder_;
  static CommandResult* run_;
};

TemporaryFolder* ProgramConversationTest::folder_ = nullptr;
CommandResult* ProgramConversationTest::run_ = nullptr;

TEST_F(ProgramConversationTest, TheProgramEndsNormallyAfterQuit) {
  EXPECT_EQ(Run().exitCode, 0) << Run().output;
  // The program keeps its application, workbook and worksheet to the end and
  // one workbook reference stays in its result holder; nothing else is held.
  EXPECT_EQ(Run().output, "quit 1 references 5\n");
}

TEST_F(ProgramConversationTest, AllCellsReadBackWithXlrdAndSsconvert) {
  // Stops here with the program's own output, which tells more than a reader complaining about a
  // missing file.
  ASSERT_TRUE(std::filesystem::exists(Folder() / "Test.xls")) << Run().output;
  // The script gets the workbook and the path of ssconvert; its exit code is the verdict and its
  // output the explanation.
  CommandResult check = RunCommand(Quoted(std::string(SPREADSHEET_PYTHON)) + " " +
                                   Quoted(std::string(SPREADSHEET_CHECK_PROGRAM_WORKBOOK)) + " " +
                                   Quoted(Folder() / "Test.xls") + " " + Quoted(std::string(SPREADSHEET_SSCONVERT)));
  EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST_F(ProgramConversationTest, TheContainerHoldsTheWorkbookAndItsPropertyStreams) {
  CommandResult listed = RunCommand(Quoted(std::string(SPREADSHEET_OLECFINFO)) + " " + Quoted(Folder() / "Test.xls") + " 2>&1");
  ASSERT_EQ(listed.exitCode, 0) << listed.output;
  // What the tool prints before this heading is not compared; the match starts at the heading.
  std::size_t items = listed.output.find("Storage and stream items:");
  ASSERT_NE(items, std::string::npos) << listed.output;
  // regex_match has to cover the whole text, so the closing [^]* takes up whatever follows, line
  // breaks included. The blank line required after the third stream shows that the list ends
  // there. Sizes may be any number.
  EXPECT_TRUE(std::regex_match(listed.output.substr(items),
                               std::regex("Storage and stream items:\nRoot Entry \\([0-9]+ bytes\\)\n"
                                          "  Workbook \\([0-9]+ bytes\\)\n"
                                          "  \\\\x05SummaryInformation \\([0-9]+ bytes\\)\n"
                                          "  \\\\x05DocumentSummaryInformation \\([0-9]+ bytes\\)\n\n[^]*")))
      << listed.output;
}

TEST_F(ProgramConversationTest, TheTraceHasOneSuccessfulLinePerCall) {
  std::vector<std::string> lines = Lines(ReadFile(Folder() / "trace.jsonl"));
  // An assertion and not an expectation, because the fixed positions used below would lie outside
  // a shorter trace.
  ASSERT_EQ(lines.size(), 710u);
  for (const std::string& line : lines) EXPECT_NE(line.find("\"hresult\":\"00000000\""), std::string::npos) << line;
  // In a put the new value is the first argument, and the -3 under "named" is DISPID_PROPERTYPUT,
  // which marks it. The added sheet is Sheet4 because the new workbook already has three.
  const std::vector<std::string> opening = {
      R"({"object":"Application","dispid":558,"kind":"put","args":[{"type":"VT_R8","value":1}],"named":[-3],"hresult":"00000000"})",
      R"({"object":"Application","dispid":572,"kind":"get","args":[],"named":[],"hresult":"00000000"})",
      R"({"object":"Workbooks","dispid":181,"kind":"method","args":[],"named":[],"hresult":"00000000"})",
      R"({"object":"Workbook Book1","dispid":494,"kind":"get","args":[],"named":[],"hresult":"00000000"})",
      R"({"object":"Worksheets Book1","dispid":181,"kind":"method","args":[],"named":[],"hresult":"00000000"})",
      R"({"object":"Worksheet Sheet4","dispid":238,"kind":"get","args":[],"named":[],"hresult":"00000000"})",
      R"({"object":"Range Sheet4","dispid":170,"kind":"put","args":[{"type":"VT_BSTR","value":"Cell A1"},{"type":"VT_R8","value":1},{"type":"VT_R8","value":1}],"named":[-3],"hresult":"00000000"})",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7), opening);
  // Positions count from 0. The first cell is put at index 6 with 1 as its middle argument; a put
  // follows every second call here, so index 16 is five puts later and carries 6.
  EXPECT_EQ(lines[16],
            R"({"object":"Range Sheet4","dispid":170,"kind":"put","args":[{"type":"VT_R8","value":1.1},{"type":"VT_R8","value":6},{"type":"VT_R8","value":1}],"named":[-3],"hresult":"00000000"})");
  // The amount stays a VT_BSTR in the trace, dollar sign included.
  EXPECT_EQ(lines[18],
            R"({"object":"Range Sheet4","dispid":170,"kind":"put","args":[{"type":"VT_BSTR","value":"$938.00"},{"type":"VT_R8","value":7},{"type":"VT_R8","value":1}],"named":[-3],"hresult":"00000000"})");
  // The preview comes before SaveAs, and the window is already called Test.xls when it is closed,
  // since saving renames the workbook.
  const std::vector<std::string> closing = {
      R"({"object":"Worksheet Sheet4","dispid":281,"kind":"method","args":[],"named":[],"hresult":"00000000"})",
      R"({"object":"Worksheet Sheet4","dispid":284,"kind":"method","args":[{"type":"VT_BSTR","value":"Test.xls"}],"named":[],"hresult":"00000000"})",
      R"({"object":"Application","dispid":759,"kind":"get","args":[],"named":[],"hresult":"00000000"})",
      R"({"object":"Window Test.xls","dispid":277,"kind":"method","args":[],"named":[],"hresult":"00000000"})",
      R"({"object":"Application","dispid":302,"kind":"method","args":[],"named":[],"hresult":"00000000"})",
  };
  EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()), closing);
}

TEST_F(ProgramConversationTest, ThePreviewIsOnePictureOfTheSheet) {
  // The picture carries the name Book1 because it was drawn before the workbook was saved as
  // Test.xls.
  std::string picture = ReadFile(Folder() / "Book1-Sheet4-page1.png");
  EXPECT_EQ(picture.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_FALSE(std::filesystem::exists(Folder() / "Book1-Sheet4-page2.png"));
}

}  // namespace
}  // namespace spreadsheet_test
