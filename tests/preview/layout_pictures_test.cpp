// The pages of a sheet laid out by its page setup, compared with pictures approved by looking
// at them (tests/preview/approved), and the header and footer codes each page prints.
#include <gtest/gtest.h>

#include <cstdlib>

#include "header_footer_text.h"
#include "page_probe.h"
#include "print_preview.h"
#include "sheet_builder.h"

namespace preview {
namespace {

using testing_support::PagePicture;
using testing_support::Put;
using testing_support::TemporaryFolder;

TEST(HeaderFooterText, CodesBecomeWhatThePageShows) {
  const PrintedPageFacts facts{3, 7, u"Sales", u"Book1.xls", u"12/20/2026", u"1:05 PM"};
  struct Case {
    std::u16string_view codes, shown;
  } cases[] = {
      {u"Page &P of &N", u"Page 3 of 7"},
      {u"&A - &F", u"Sales - Book1.xls"},
      {u"&D &T", u"12/20/2026 1:05 PM"},
      {u"Fish && Chips", u"Fish & Chips"},
      {u"&\"Arial,Bold\"&14Title&B&I&U", u"Title"},  // fonts, sizes and styles are not printed
      {u"&p/&n", u"3/7"},
      {u"trailing &", u"trailing &"},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(HeaderFooterText(c.codes, facts), c.shown);
}

// A report on landscape A4: a merged title, a column wide for its texts, a tall row, the first
// row repeated on each page, gridlines printed, the three parts of the header and footer.
xls::SheetData LaidOutReport() {
  xls::SheetData sheet = testing_support::LabelSheet(u"Report", 60, 6);
  Put(sheet, 0, 0, std::u16string(u"Quarterly report, merged over three columns"));
  Put(sheet, 0, 1, std::monostate{});
  Put(sheet, 0, 2, std::monostate{});
  xls::SheetLayout& layout = sheet.layout;
  layout.merged = {{0, 0, 0, 2}};
  layout.columnWidths[3] = 20;
  layout.rowHeights[0] = {30, true};
  xls::PageSetup& setup = layout.pageSetup;
  setup.orientation = xls::PageOrientation::kLandscape;
  setup.paperSize = 9;
  setup.titleRows = xls::LineSpan{0, 0};
  setup.printGridlines = true;
  setup.header = {u"&F", u"&A", u"Confidential"};
  setup.footer = {u"Left", u"Page &P of &N", u"Right"};
  return sheet;
}

TEST(LayoutPictures, PagesLookAsApproved) {
  TemporaryFolder folder;
  const PreviewResult result = PrintPreviewSheet(u"Book1", LaidOutReport(), folder.path());
  ASSERT_TRUE(result.ok()) << result.message;
  ASSERT_EQ(result.pages.size(), 2u);
  // PREVIEW_APPROVE=folder writes the pages there to be looked at, in place of comparing.
  if (const char* approve = std::getenv("PREVIEW_APPROVE")) {
    for (const auto& page : result.pages) std::filesystem::copy_file(page, std::filesystem::path(approve) / page.filename());
    GTEST_SKIP() << "pages written to " << approve;
  }
  for (const auto& page : result.pages) {
    SCOPED_TRACE(page.filename().string());
    PagePicture drawn(page);
    PagePicture approved(std::filesystem::path(PREVIEW_APPROVED) / page.filename());
    ASSERT_TRUE(approved.valid());
    // Text smoothing may differ by a level here and there between font renderers; a moved
    // line or a missing text changes thousands of pixels.
    const long differing = drawn.PixelsDifferingFrom(approved, 64);
    ASSERT_GE(differing, 0) << "the paper's size changed";
    EXPECT_LT(differing, 200) << "compare with the approved picture";
  }
}

// Without printed gridlines only texts are drawn; with them each cell has its lines.
TEST(LayoutPictures, GridlinesPrintOnlyWhenAsked) {
  TemporaryFolder folder;
  xls::SheetData sheet = testing_support::LabelSheet(u"Grid", 3, 3);
  sheet.layout.pageSetup.header = sheet.layout.pageSetup.footer = {};
  const PreviewResult plain = PrintPreviewSheet(u"Plain", sheet, folder.path());
  sheet.layout.pageSetup.printGridlines = true;
  const PreviewResult grid = PrintPreviewSheet(u"Grid", sheet, folder.path());
  ASSERT_TRUE(plain.ok() && grid.ok());
  PagePicture without(plain.pages[0]), with(grid.pages[0]);
  // Between the texts of A1 and A2, at the margin: a gridline or nothing.
  EXPECT_EQ(without.InkIn(53, 71, 100, 73), 0);
  EXPECT_GT(with.InkIn(53, 71, 100, 73), 0);
}

}  // namespace
}  // namespace preview
