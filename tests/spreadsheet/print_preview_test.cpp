// PrintPreview: pages rendered into the preview folder, named after the
// workbook and the sheet; a failure to write them is an exception.
#include <gtest/gtest.h>

#include "commands.h"
#include "server_session.h"

namespace spreadsheet_test {
namespace {

class PrintPreviewTest : public ServerSession {
 protected:
  model::ServerSettings Settings() const override {
    model::ServerSettings settings = ServerSession::Settings();
    settings.previewFolder = folder.Path() / "preview";
    return settings;
  }

  void SetUp() override {
    std::filesystem::create_directory(folder.Path() / "preview");
    ServerSession::SetUp();
    workbook = AddWorkbook();
    ComPtr<IDispatch> sheets = MemberObject(workbook.Get(), kWorksheets);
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
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / "preview"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  ComPtr<IDispatch> workbook;
};

TEST_F(PrintPreviewTest, AWorkbookPreviewsEverySheetThatHasCells) {
  ASSERT_EQ(Call(workbook.Get(), kPrintPreview, DISPATCH_METHOD).hr, S_OK);
  EXPECT_EQ(Pages(), (std::vector<std::string>{"Book1-Sheet1-page1.png", "Book1-Sheet1-page2.png",
                                               "Book1-Sheet2-page1.png", "Book1-Sheet2-page2.png"}));
  EXPECT_EQ(ReadFile(folder.Path() / "preview" / "Book1-Sheet2-page2.png").substr(1, 3), "PNG");
}

TEST_F(PrintPreviewTest, AnEmptySheetHasNothingToShowAndIsNoFailure) {
  ComPtr<IDispatch> third = MemberObject(MemberObject(workbook.Get(), kWorksheets).Get(), kItem, {Value::Integer(3)});
  EXPECT_EQ(Call(third.Get(), kPrintPreview, DISPATCH_METHOD).hr, S_OK);
  EXPECT_TRUE(Pages().empty());
}

TEST_F(PrintPreviewTest, AMissingPreviewFolderIsAnException) {
  std::filesystem::remove(folder.Path() / "preview");
  ComPtr<IDispatch> first = MemberObject(MemberObject(workbook.Get(), kWorksheets).Get(), kItem, {Value::Integer(1)});
  Outcome failed = Call(first.Get(), kPrintPreview, DISPATCH_METHOD);
  EXPECT_EQ(failed.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(failed.source, u"Microsoft Excel");
  EXPECT_NE(failed.description.find(u"preview"), std::u16string::npos);
}

}  // namespace
}  // namespace spreadsheet_test
