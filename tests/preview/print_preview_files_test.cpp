// The files a print preview leaves: names, valid PNGs of Letter size, and
// nothing half-written or temporary when it fails.
#include <gtest/gtest.h>

#include <fstream>

#include "page_probe.h"
#include "page_setup.h"
#include "print_preview.h"
#include "sheet_builder.h"

namespace preview {
namespace {

using testing_support::CellBoxOnPage;
using testing_support::LabelSheet;
using testing_support::PagePicture;
using testing_support::TemporaryFolder;

TEST(PrintPreviewFiles, TheProgramsSheetGivesOneLetterPage) {
  TemporaryFolder folder;
  const PreviewResult result = PrintPreviewSheet(u"Book1", LabelSheet(u"Sheet4", 50, 7), folder.path());
  ASSERT_TRUE(result.ok()) << result.message;
  EXPECT_EQ(result.pages, std::vector{folder.path() / "Book1-Sheet4-page1.png"});
  EXPECT_EQ(folder.Names(), std::set<std::string>{"Book1-Sheet4-page1.png"});

  const PagePicture page(result.pages[0]);
  ASSERT_TRUE(page.valid());
  EXPECT_EQ(page.width(), 1275);  // 8.5 in at 150 dots per inch
  EXPECT_EQ(page.height(), 1650);  // 11 in
  EXPECT_TRUE(testing_support::PngcheckAccepts(result.pages[0]));
}

TEST(PrintPreviewFiles, PagesAreNumberedDownFirstThenOver) {
  TemporaryFolder folder;
  const PreviewResult result = PrintPreviewSheet(u"Book1", LabelSheet(u"Sheet1", 51, 11), folder.path());
  ASSERT_TRUE(result.ok()) << result.message;
  ASSERT_EQ(result.pages.size(), 4u);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(result.pages[n - 1].filename(), "Book1-Sheet1-page" + std::to_string(n) + ".png");
    EXPECT_TRUE(testing_support::PngcheckAccepts(result.pages[n - 1]));
  }
  // Page 2 holds row 51 of columns A to J; page 3 rows 1 to 50 of column K.
  const PagePicture second(result.pages[1]);
  const auto row51 = CellBoxOnPage(0, 0);
  const auto below = CellBoxOnPage(1, 0);
  EXPECT_GT(second.InkIn(row51.left, row51.top, kPaperWidth, row51.bottom), 0);
  EXPECT_EQ(second.InkIn(0, below.top, kPaperWidth, kPaperHeight - kBottomMargin), 0);
  const PagePicture third(result.pages[2]);
  const auto rowK50 = CellBoxOnPage(49, 0);
  EXPECT_GT(third.InkIn(rowK50.left, rowK50.top, rowK50.right, rowK50.bottom), 0);
  EXPECT_EQ(third.InkIn(rowK50.right, kTopMargin, kPaperWidth, kPaperHeight - kBottomMargin), 0);
}

TEST(PrintPreviewFiles, AnEmptySheetPrintsNothingAndSaysSo) {
  TemporaryFolder folder;
  xls::SheetData blank{u"Sheet1", {}};
  testing_support::Put(blank, 3, 3, std::monostate{});
  for (const xls::SheetData& sheet : {xls::SheetData{u"Sheet1", {}}, blank}) {
    const PreviewResult result = PrintPreviewSheet(u"Book1", sheet, folder.path());
    EXPECT_EQ(result.error, PreviewError::kNothingToPrint);
    EXPECT_NE(result.message.find("Sheet1"), std::string::npos) << result.message;
    EXPECT_TRUE(result.pages.empty());
  }
  EXPECT_TRUE(folder.Names().empty());
}

TEST(PrintPreviewFiles, AWorkbookPreviewsEachSheetThatHoldsSomething) {
  TemporaryFolder folder;
  xls::WorkbookData workbook;
  workbook.sheets = {LabelSheet(u"Sheet1", 2, 2), {u"Sheet2", {}}, LabelSheet(u"Sheet3", 60, 1)};
  const PreviewResult result = PrintPreviewWorkbook(u"Book2", workbook, folder.path());
  ASSERT_TRUE(result.ok()) << result.message;
  EXPECT_EQ(result.pages, (std::vector{folder.path() / "Book2-Sheet1-page1.png",
                                       folder.path() / "Book2-Sheet3-page1.png",
                                       folder.path() / "Book2-Sheet3-page2.png"}));

  xls::WorkbookData empty;
  empty.sheets = {{u"Sheet1", {}}, {u"Sheet2", {}}};
  EXPECT_EQ(PrintPreviewWorkbook(u"Book3", empty, folder.path()).error,
            PreviewError::kNothingToPrint);
  EXPECT_EQ(folder.Names().size(), 3u);
}

TEST(PrintPreviewFiles, NamesKeepTheirLettersAndLoseWhatNoFileNameHolds) {
  struct NameCase {
    std::u16string workbook, sheet;
    std::string file;
  };
  const NameCase cases[] = {
      {u"Test.xls", u"Sheet4", "Test.xls-Sheet4-page1.png"},
      {u"Book1", u"\u041b\u0438\u0441\u0442 1", "Book1-\u041b\u0438\u0441\u0442 1-page1.png"},
      {u"a/b\\c:d", u"x*y?", "a_b_c_d-x_y_-page1.png"},
      {u"Book1", u"tab\there", "Book1-tab_here-page1.png"},
  };
  for (const NameCase& c : cases) {
    TemporaryFolder folder;
    const PreviewResult result = PrintPreviewSheet(c.workbook, LabelSheet(c.sheet, 1, 1), folder.path());
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(folder.Names(), std::set<std::string>{c.file});
  }
}

TEST(PrintPreviewFiles, TheLongestTextsAndAnyUnitsPrint) {
  TemporaryFolder folder;
  xls::SheetData sheet{u"Sheet1", {}};
  testing_support::Put(sheet, 0, 0, std::u16string(xls::kMaxTextUnits, u'W'));
  testing_support::Put(sheet, 1, 0, std::u16string{u'\0', char16_t(0xD800), u'\n', u'\u4e2d'});
  testing_support::Put(sheet, 2, 0, std::u16string());
  const PreviewResult result = PrintPreviewSheet(u"Book1", sheet, folder.path());
  ASSERT_TRUE(result.ok()) << result.message;
  EXPECT_TRUE(testing_support::PngcheckAccepts(result.pages.at(0)));
}

TEST(PrintPreviewFiles, AnOldPageIsReplacedWhole) {
  TemporaryFolder folder;
  std::ofstream(folder.path() / "Book1-Sheet1-page1.png") << "not a picture";
  const PreviewResult result = PrintPreviewSheet(u"Book1", LabelSheet(u"Sheet1", 3, 3), folder.path());
  ASSERT_TRUE(result.ok()) << result.message;
  EXPECT_TRUE(PagePicture(result.pages[0]).valid());
  EXPECT_EQ(folder.Names().size(), 1u);
}

TEST(PrintPreviewFiles, AMissingFolderFailsAndCreatesNothing) {
  TemporaryFolder parent;
  const auto missing = parent.path() / "no such folder";
  std::ofstream(parent.path() / "a file") << "x";
  struct FolderCase {
    std::filesystem::path folder;
    PreviewError error;
  };
  for (const FolderCase& c : {FolderCase{missing, PreviewError::kPathNotFound},
                              FolderCase{parent.path() / "a file", PreviewError::kPathNotFound}}) {
    const PreviewResult result = PrintPreviewSheet(u"Book1", LabelSheet(u"Sheet1", 5, 5), c.folder);
    EXPECT_EQ(result.error, c.error) << c.folder;
    EXPECT_NE(result.message.find("Book1-Sheet1-page1.png"), std::string::npos) << result.message;
    EXPECT_TRUE(result.pages.empty());
  }
  EXPECT_EQ(parent.Names(), std::set<std::string>{"a file"});
}

TEST(PrintPreviewFiles, APageNameTakenByAFolderFailsWithoutLeftovers) {
  TemporaryFolder folder;
  std::filesystem::create_directory(folder.path() / "Book1-Sheet1-page1.png");
  const PreviewResult result = PrintPreviewSheet(u"Book1", LabelSheet(u"Sheet1", 5, 5), folder.path());
  EXPECT_EQ(result.error, PreviewError::kIsAFolder) << result.message;
  EXPECT_TRUE(result.pages.empty());
  EXPECT_EQ(folder.Names(), std::set<std::string>{"Book1-Sheet1-page1.png"});
  EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "Book1-Sheet1-page1.png"));
}

// A1 and IV65536 span the whole sheet: 34,086 pages, refused before one is
// drawn; the bound itself still prints.
TEST(PrintPreviewFiles, APreviewOfMorePagesThanTheBoundFailsAtOnceAndDrawsNothing) {
  TemporaryFolder folder;
  xls::SheetData whole{u"Sheet1", {}};
  testing_support::Put(whole, 0, 0, 1.0);
  testing_support::Put(whole, 65535, 255, 2.0);
  const PreviewResult refused = PrintPreviewSheet(u"Book1", whole, folder.path());
  EXPECT_EQ(refused.error, PreviewError::kTooManyPages);
  EXPECT_NE(refused.message.find("34086 pages"), std::string::npos) << refused.message;
  EXPECT_TRUE(refused.pages.empty());
  EXPECT_TRUE(folder.Names().empty());

  xls::SheetData workbookPages[] = {LabelSheet(u"Sheet1", 1, 1), LabelSheet(u"Sheet2", 1, 1)};
  testing_support::Put(workbookPages[0], kRowsPerPage * 1000 - 1, 0, 1.0);  // 1,000 pages
  testing_support::Put(workbookPages[1], kRowsPerPage * 1001 - 1, 0, 1.0);  // 1,001
  xls::WorkbookData workbook;
  workbook.sheets = {workbookPages[0], workbookPages[1]};
  EXPECT_EQ(PrintPreviewWorkbook(u"Book1", workbook, folder.path()).error, PreviewError::kTooManyPages);
  EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
}  // namespace preview
