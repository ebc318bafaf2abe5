// PrintPreview and PrintOut: pages rendered into the preview folder, named after
// the workbook and the sheet, or printed into a PDF file; a failure to write them
// is an exception.
#include <gtest/gtest.h>

#include "commands.h"
#include "server_session.h"

namespace spreadsheet_test {
namespace {

// Calls PrintPreview and PrintOut through IDispatch on a server whose preview folder lies inside
// the session's own folder. SetUp creates that folder, starts the session and fills row 60 of the
// first two sheets, so those two need a second page while the third sheet has no cells. A test
// then calls a member and compares the sorted names from Pages() with the files it expects. Pages
// drawn by one call are still in the folder at the next call of the same test, so the order of
// calls matters.
class PrintPreviewTest : public ServerSession {
 protected:
  // Starts from the base session's settings, so that only the preview folder differs from other
  // sessions.
  model::ServerSettings Settings() const override {
    model::ServerSettings settings = ServerSession::Settings();
    settings.previewFolder = folder.Path() / "preview";
    return settings;
  }

  void SetUp() override {
    // The folder has to exist before a page is drawn: the server reports a missing one as an
    // exception and does not create it.
    std::filesystem::create_directory(folder.Path() / "preview");
    ServerSession::SetUp();
    workbook = AddWorkbook();
    ComPtr<IDispatch> sheets = MemberObject(workbook.Get(), kWorksheets);
    // Sheets count from 1. Sheet 3 is left without cells on purpose, as the empty-sheet test
    // relies on it.
    for (int i = 1; i <= 2; ++i) {
      ComPtr<IDispatch> cells = MemberObject(MemberObject(sheets.Get(), kItem, {Value::Integer(i)}).Get(), kCells);
      Value text = Value::Text(u"printed");
      // 60 rows: more than one page holds.
      ASSERT_EQ(Call(cells.Get(), kItem, DISPATCH_PROPERTYPUT, {Value::Integer(60), Value::Integer(1)}, &text).hr,
                S_OK);
    }
  }

  std::vector<std::string> Pages() {
    std::vector<std::string> names;
    // The constructor throws when the folder is gone, so Pages() cannot be used after a test has
    // removed it.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / "preview"))
      names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; without sorting, the comparisons with fixed
    // lists could fail by chance.
    std::sort(names.begin(), names.end());
    return names;
  }

  ComPtr<IDispatch> workbook;
};

TEST_F(PrintPreviewTest, AWorkbookPreviewsEverySheetThatHasCells) {
  ASSERT_EQ(Call(workbook.Get(), kPrintPreview, DISPATCH_METHOD).hr, S_OK);
  EXPECT_EQ(Pages(), (std::vector<std::string>{"Book1-Sheet1-page1.png", "Book1-Sheet1-page2.png",
                                               "Book1-Sheet2-page1.png", "Book1-Sheet2-page2.png"}));
  // The first byte of a PNG file is 0x89, so the letters stand at positions 1 to 3.
  EXPECT_EQ(ReadFile(folder.Path() / "preview" / "Book1-Sheet2-page2.png").substr(1, 3), "PNG");
}

TEST_F(PrintPreviewTest, AnEmptySheetHasNothingToShowAndIsNoFailure) {
  ComPtr<IDispatch> third = MemberObject(MemberObject(workbook.Get(), kWorksheets).Get(), kItem, {Value::Integer(3)});
  EXPECT_EQ(Call(third.Get(), kPrintPreview, DISPATCH_METHOD).hr, S_OK);
  EXPECT_TRUE(Pages().empty());
}

TEST_F(PrintPreviewTest, AMissingPreviewFolderIsAnException) {
  // This succeeds only on an empty folder, which it is here because nothing has been drawn yet.
  std::filesystem::remove(folder.Path() / "preview");
  ComPtr<IDispatch> first = MemberObject(MemberObject(workbook.Get(), kWorksheets).Get(), kItem, {Value::Integer(1)});
  Outcome failed = Call(first.Get(), kPrintPreview, DISPATCH_METHOD);
  EXPECT_EQ(failed.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(failed.source, u"Microsoft Excel");
  EXPECT_NE(failed.description.find(u"preview"), std::u16string::npos);
}

constexpr DISPID kPrintOut = 0x389;

// PrintOut draws the pages as the preview does, those From to To, or prints them into the PDF
// file PrToFileName names; what cannot be printed here raises the application's error.
TEST_F(PrintPreviewTest, PrintOutDrawsThePagesAsked) {
  ComPtr<IDispatch> first = MemberObject(MemberObject(workbook.Get(), kWorksheets).Get(), kItem, {Value::Integer(1)});
  // A missing argument holds its place, so that the ones after it keep their positions.
  const Value none = Value::Missing();
  // From is 2 and To is left out, so drawing runs to the last page, which is also page 2.
  ASSERT_EQ(Call(first.Get(), kPrintOut, DISPATCH_METHOD, {Value::Integer(2)}).hr, S_OK);
  EXPECT_EQ(Pages(), (std::vector<std::string>{"Book1-Sheet1-page2.png"}));
  ASSERT_EQ(Call(first.Get(), kPrintOut, DISPATCH_METHOD).hr, S_OK);
  EXPECT_EQ(Pages(), (std::vector<std::string>{"Book1-Sheet1-page1.png", "Book1-Sheet1-page2.png"}));
  const std::filesystem::path pdf = folder.Path() / "printed.pdf";
  // The arguments go by position: From 1, To 1, two copies, preview and printer left out, print to
  // file true, collation left out, then the file name.
  ASSERT_EQ(Call(first.Get(), kPrintOut, DISPATCH_METHOD,
                 {Value::Integer(1), Value::Integer(1), Value::Integer(2), none, none, Value::Boolean(true), none,
                  Value::Text(U16(pdf.string()))})
                .hr,
            S_OK);
  EXPECT_EQ(ReadFile(pdf).substr(0, 5), "%PDF-");

  struct Refused {
    const char* what;
    std::vector<Value> arguments;
  } refused[] = {
      {"a page that is not there", {Value::Integer(3)}},
      {"page 0", {Value::Integer(0)}},
      {"no copies", {none, none, Value::Integer(0)}},
      {"a printer", {none, none, none, none, Value::Text(u"Microsoft Print to PDF")}},
      {"a file without a name", {none, none, none, none, none, Value::Boolean(true)}},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    Outcome failed = Call(first.Get(), kPrintOut, DISPATCH_METHOD, r.arguments);
    EXPECT_EQ(failed.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(failed.scode, static_cast<SCODE>(0x800A03EC));
  }
  // The two pages drawn earlier are still there, so the expected count is 2 and not 0.
  EXPECT_EQ(Pages().size(), 2u) << "a refused PrintOut draws nothing";
}

}  // namespace
}  // namespace spreadsheet_test
