#include "page_layout.h"

#include <gtest/gtest.h>

#include "page_setup.h"

namespace preview {
namespace {

}  // namespace

void PrintTo(const PrintPage& p, std::ostream* out) {
  *out << "page " << p.number << " rows " << p.firstRow << "+" << p.rowCount << " columns "
       << p.firstColumn << "+" << p.columnCount;
}

namespace {

TEST(PageSetup, DefaultLetterPageHoldsFiftyRowsOfTenColumns) {
  // 9 inches of 12.75-point rows and 7 inches of 48-point columns.
  EXPECT_EQ(kRowsPerPage, 50);
  EXPECT_EQ(kColumnsPerPage, 10);
}

TEST(UsedRange, RunsFromA1ToTheLastUsedRowAndColumn) {
  xls::SheetData sheet{u"Sheet1", {}};
  EXPECT_TRUE(UsedRangeOf(sheet).empty());
  sheet.cells[{4, 1}] = 1.0;
  sheet.cells[{2, 6}] = std::u16string(u"x");
  sheet.cells[{99, 200}] = std::monostate{};  // holds nothing, prints nothing
  const UsedRange range = UsedRangeOf(sheet);
  EXPECT_EQ(range.rows, 5);
  EXPECT_EQ(range.columns, 7);
}

TEST(PageLayout, TheProgramsTableFitsOnePage) {
  EXPECT_EQ(LayOutPages({50, 7}), (std::vector<PrintPage>{{1, 0, 50, 0, 7}}));
}

TEST(PageLayout, OneRowOrColumnMoreStartsAPage) {
  EXPECT_EQ(LayOutPages({51, 7}), (std::vector<PrintPage>{{1, 0, 50, 0, 7}, {2, 50, 1, 0, 7}}));
  EXPECT_EQ(LayOutPages({50, 11}),
            (std::vector<PrintPage>{{1, 0, 50, 0, 10}, {2, 0, 50, 10, 1}}));
}

TEST(PageLayout, PagesGoDownFirstThenOver) {
  EXPECT_EQ(LayOutPages({120, 25}), (std::vector<PrintPage>{{1, 0, 50, 0, 10},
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
  const std::vector<PrintPage> pages = LayOutPages({65536, 256});
  ASSERT_EQ(pages.size(), 1311u * 26u);
  EXPECT_EQ(pages[1310], (PrintPage{1311, 65500, 36, 0, 10}));
  EXPECT_EQ(pages.back(), (PrintPage{1311 * 26, 65500, 36, 250, 6}));
}

TEST(PageLayout, AnEmptySheetHasNoPage) {
  EXPECT_TRUE(LayOutPages({}).empty());
  EXPECT_TRUE(LayOutPages({0, 5}).empty());
}

}  // namespace
}  // namespace preview
