/*
 * Checks how a sheet is cut into printed pages. PagesOf turns a wanted range into a sheet with a
 * single value in its last cell and hands it to LayOutPages, and the tests compare the pages that
 * come back. An expected PrintPage lists its page number, first row, row count, first column and
 * column count, with rows and columns counted from 0 and pages from 1.
 */
#include "page_layout.h"

#include <gtest/gtest.h>

#include "page_setup.h"

namespace preview {
namespace {

}  // namespace

// The pages of a sheet whose used range is `range`: one value in its last cell.
std::vector<PrintPage> PagesOf(UsedRange range, const xls::SheetLayout& layout = {}) {
  xls::SheetData sheet{u"Sheet1", {}};
  sheet.layout = layout;
  // Cell keys count from 0, so {50, 7} puts the value at row 49, column 6. The largest range,
  // {65536, 256}, still fits the narrow key types as 65535 and 255. Without the check, a range of
  // 0 rows would wrap round to row 65535.
  if (!range.empty()) sheet.cells[{static_cast<std::uint16_t>(range.rows - 1), static_cast<std::uint8_t>(range.columns - 1)}] = 1.0;
  return LayOutPages(sheet);
}

// GoogleTest finds this by argument-dependent lookup in the namespace of PrintPage, so it has to
// stay outside the unnamed namespace for failures to show it.
void PrintTo(const PrintPage& p, std::ostream* out) {
  *out << "page " << p.number << " rows " << p.firstRow << "+" << p.rowCount << " columns "
       << p.firstColumn << "+" << p.columnCount;
}

namespace {

TEST(PageSetup, DefaultLetterPageHoldsFiftyRowsOfTenColumns) {
  // 9 inches of 12.75-point rows and 7 inches of 48-point columns.
  EXPECT_EQ(kRowsPerPage, 50);
  // 648 / 12.75 = 50.8 and 504 / 48 = 10.5, and a row or column that fits in part goes to the next
  // page.
  EXPECT_EQ(kColumnsPerPage, 10);
}

TEST(UsedRange, RunsFromA1ToTheLastUsedRowAndColumn) {
  xls::SheetData sheet{u"Sheet1", {}};
  EXPECT_TRUE(UsedRangeOf(sheet).empty());
  sheet.cells[{4, 1}] = 1.0;
  sheet.cells[{2, 6}] = std::u16string(u"x");
  sheet.cells[{99, 200}] = std::monostate{};  // holds nothing, prints nothing
  // Each extent comes from a different cell: row index 4 gives 5 rows, column index 6 gives 7
  // columns.
  const UsedRange range = UsedRangeOf(sheet);
  EXPECT_EQ(range.rows, 5);
  EXPECT_EQ(range.columns, 7);
}

TEST(PageLayout, TheProgramsTableFitsOnePage) {
  EXPECT_EQ(PagesOf({50, 7}), (std::vector<PrintPage>{{1, 0, 50, 0, 7}}));
}

TEST(PageLayout, OneRowOrColumnMoreStartsAPage) {
  EXPECT_EQ(PagesOf({51, 7}), (std::vector<PrintPage>{{1, 0, 50, 0, 7}, {2, 50, 1, 0, 7}}));
  EXPECT_EQ(PagesOf({50, 11}),
            (std::vector<PrintPage>{{1, 0, 50, 0, 10}, {2, 0, 50, 10, 1}}));
}

TEST(PageLayout, PagesGoDownFirstThenOver) {
  // 120 rows split into 50 + 50 + 20 and 25 columns into 10 + 10 + 5, which makes 3 x 3 pages.
  EXPECT_EQ(PagesOf({120, 25}), (std::vector<PrintPage>{{1, 0, 50, 0, 10},
                                                            {2, 50, 50, 0, 10},
                                                            {3, 100, 20, 0, 10},
                                                            {4, 0, 50, 10, 10},
                                                            {5, 50, 50, 10, 10},
                                                            {6, 100, 20, 10, 10},
                                                            {7, 0, 50, 20, 5},
                                                            {8, 50, 50, 20, 5},
                                                            {9, 100, 20, 20, 5}}));
}

TEST(PageLayout, AFullSheetEndsWithItsLastRowAndColumn) {
  const std::vector<PrintPage> pages = PagesOf({65536, 256});
  // 65536 rows are 1310 full pages and 36 rows more; 256 columns are 25 full blocks and 6 more.
  // Index 1310 is thus the bottom page of the first block of columns.
  ASSERT_EQ(pages.size(), 1311u * 26u);
  EXPECT_EQ(pages[1310], (PrintPage{1311, 65500, 36, 0, 10}));
  EXPECT_EQ(pages.back(), (PrintPage{1311 * 26, 65500, 36, 250, 6}));
}

// What the page setup and the sheet's widths and heights change: how many rows and columns a
// page takes (50 rows of 10 columns on an untouched sheet).
TEST(PageLayout, TheSetupDecidesWhatFitsOnAPage) {
  // Expected counts are the whole rows and columns that fit. At 50 % zoom a row takes 6.375
  // points, and 648 / 6.375 = 101.6 gives 101.
  struct Case {
    const char* what;
    void (*set)(xls::SheetLayout&);
    int rowsPerPage, columnsPerPage;
  } cases[] = {
      {"landscape Letter", [](xls::SheetLayout& l) { l.pageSetup.orientation = xls::PageOrientation::kLandscape; }, 36, 14},
      {"A4", [](xls::SheetLayout& l) { l.pageSetup.paperSize = 9; }, 54, 10},
      {"zoom 50 %", [](xls::SheetLayout& l) { l.pageSetup.zoom = 50; }, 101, 21},
      {"narrow margins", [](xls::SheetLayout& l) { l.pageSetup.leftMargin = l.pageSetup.rightMargin = 18; }, 50, 12},
      {"wide columns", [](xls::SheetLayout& l) { for (std::uint8_t c = 0; c < 30; ++c) l.columnWidths[c] = 20; }, 50, 4},
      {"tall rows", [](xls::SheetLayout& l) { for (std::uint16_t r = 0; r < 200; ++r) l.rowHeights[r] = {25.5, true}; }, 25, 10},
      // The first page holds the titles as its own rows.
      {"two title rows", [](xls::SheetLayout& l) { l.pageSetup.titleRows = xls::LineSpan{0, 1}; }, 50, 10},
      {"fit 1 page wide", [](xls::SheetLayout& l) {
         l.pageSetup.fitToPages = true;
         l.pageSetup.fitWide = 1;
         // A height of 0 leaves the number of pages downwards open. The 30 columns need 1440
         // points and get 504, a scale of 0.35, so 648 / (12.75 x 0.35) = 145.2 rows fit.
         l.pageSetup.fitTall = 0;
       }, 145, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xls::SheetLayout layout;
    c.set(layout);
    const std::vector<PrintPage> pages = PagesOf({200, 30}, layout);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages[0].rowCount, c.rowsPerPage);
    EXPECT_EQ(pages[0].columnCount, c.columnsPerPage);
  }
  // The pages after it make room for the titles they repeat.
  xls::SheetLayout titled;
  titled.pageSetup.titleRows = xls::LineSpan{0, 1};
  const std::vector<PrintPage> pages = PagesOf({200, 30}, titled);
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(pages[1].firstRow, 50);
  // Two of the 50 rows go to the repeated titles.
  EXPECT_EQ(pages[1].rowCount, 48);
}

TEST(PageLayout, AnEmptySheetHasNoPage) {
  EXPECT_TRUE(PagesOf({}).empty());
  EXPECT_TRUE(PagesOf({0, 5}).empty());
}

}  // namespace
}  // namespace preview
