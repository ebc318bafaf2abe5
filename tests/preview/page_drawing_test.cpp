// What a printed page shows, probed in the PNG read back: where each kind of
// value sits in its cell, how far a text runs on, and that nothing but
// values, header and footer is drawn.
#include <gtest/gtest.h>

#include "page_probe.h"
#include "page_setup.h"
#include "print_preview.h"
#include "sheet_builder.h"

namespace preview {
namespace {

using testing_support::CellBoxOnPage;
using testing_support::PagePicture;
using testing_support::PaperBox;
using testing_support::Put;
using testing_support::TemporaryFolder;

constexpr double kPrintedBottom = kPaperHeight - kBottomMargin;
constexpr double kPrintedRight = kPaperWidth - kRightMargin;

int InkInCell(const PagePicture& page, int row, int column, double from = 0, double to = 1) {
  const PaperBox box = CellBoxOnPage(row, column);
  const double width = box.right - box.left;
  return page.InkIn(box.left + from * width, box.top, box.left + to * width, box.bottom);
}

class PageDrawing : public testing::Test {
 protected:
  // Prints the sheet and reads back its first page.
  std::unique_ptr<PagePicture> PrintFirstPage(const xls::SheetData& sheet) {
    const PreviewResult result = PrintPreviewSheet(u"Book1", sheet, folder_.path());
    EXPECT_TRUE(result.ok()) << result.message;
    if (!result.ok()) return nullptr;
    pages_ = result.pages;
    return std::make_unique<PagePicture>(result.pages[0]);
  }

  TemporaryFolder folder_;
  std::vector<std::filesystem::path> pages_;
};

TEST_F(PageDrawing, TextsAlignLeftNumbersRightBooleansAndErrorsCentre) {
  xls::SheetData sheet{u"Sheet1", {}};
  Put(sheet, 0, 0, u"ab");
  Put(sheet, 0, 1, 5.0);
  Put(sheet, 0, 2, true);
  Put(sheet, 1, 2, false);
  Put(sheet, 2, 2, xls::CellError::kDiv0);
  const auto page = PrintFirstPage(sheet);
  ASSERT_TRUE(page);
  EXPECT_GT(InkInCell(*page, 0, 0, 0, 0.5), 0);
  EXPECT_EQ(InkInCell(*page, 0, 0, 0.5, 1), 0);
  EXPECT_EQ(InkInCell(*page, 0, 1, 0, 0.5), 0);
  EXPECT_GT(InkInCell(*page, 0, 1, 0.5, 1), 0);
  for (int row : {0, 1, 2}) {
    EXPECT_EQ(InkInCell(*page, row, 2, 0, 0.1), 0) << row;
    EXPECT_GT(InkInCell(*page, row, 2, 0.4, 0.6), 0) << row;
    EXPECT_EQ(InkInCell(*page, row, 2, 0.9, 1), 0) << row;
  }
}

TEST_F(PageDrawing, ALongTextRunsOnOverEmptyNeighboursOnly) {
  const std::u16string longText = u"A text much wider than its own cell";
  xls::SheetData sheet{u"Sheet1", {}};
  Put(sheet, 0, 0, longText);              // B1, C1 empty: runs on
  Put(sheet, 1, 0, longText);
  Put(sheet, 1, 1, std::u16string());      // an empty text still fills B2
  Put(sheet, 2, 0, longText);
  Put(sheet, 2, 1, 7.0);                   // a number in B3 stops it
  Put(sheet, 2, 3, u"x");                  // keeps column D in the range
  const auto page = PrintFirstPage(sheet);
  ASSERT_TRUE(page);
  EXPECT_GT(InkInCell(*page, 0, 1), 0);
  EXPECT_GT(InkInCell(*page, 0, 2), 0);
  EXPECT_EQ(InkInCell(*page, 1, 1), 0);
  EXPECT_EQ(InkInCell(*page, 2, 1, 0, 0.6), 0);
  EXPECT_GT(InkInCell(*page, 2, 1, 0.6, 1), 0);
}

TEST_F(PageDrawing, NothingRunsPastThePagesLastColumn) {
  xls::SheetData sheet{u"Sheet1", {}};
  Put(sheet, 0, 9, u"A text much wider than its own cell");  // J1, the page's last column
  Put(sheet, 0, 10, 1.0);                                      // K1, on page 2
  const auto page = PrintFirstPage(sheet);
  ASSERT_TRUE(page);
  ASSERT_EQ(pages_.size(), 2u);
  const PaperBox lastColumn = CellBoxOnPage(0, 9);
  EXPECT_GT(page->InkIn(lastColumn.left, lastColumn.top, lastColumn.right, lastColumn.bottom), 0);
  EXPECT_EQ(page->InkIn(lastColumn.right, lastColumn.top, kPaperWidth, lastColumn.bottom), 0);
}

TEST_F(PageDrawing, ANumberNeverLeavesItsCell) {
  xls::SheetData sheet{u"Sheet1", {}};
  Put(sheet, 0, 1, 1234567890123.0);  // too wide for the column in 11 characters
  Put(sheet, 1, 1, -123456789.0);
  const auto page = PrintFirstPage(sheet);
  ASSERT_TRUE(page);
  for (int row : {0, 1}) {
    EXPECT_EQ(InkInCell(*page, row, 0), 0) << row;
    EXPECT_GT(InkInCell(*page, row, 1), 0) << row;
  }
}

TEST_F(PageDrawing, OnlyValuesHeaderAndFooterAreDrawn) {
  xls::SheetData sheet{u"Sheet1", {}};
  Put(sheet, 0, 0, u"first");
  Put(sheet, 49, 9, 50.0);
  const auto page = PrintFirstPage(sheet);
  ASSERT_TRUE(page);
  const int corners = InkInCell(*page, 0, 0) + InkInCell(*page, 49, 9);
  EXPECT_GT(InkInCell(*page, 0, 0), 0);
  EXPECT_GT(InkInCell(*page, 49, 9), 0);
  // No gridlines, no other marks within the margins.
  EXPECT_EQ(page->InkIn(kLeftMargin, kTopMargin, kPrintedRight, kPrintedBottom), corners);
  // Header and footer: one centred line each, half an inch from the edges.
  const double middle = kPaperWidth / 2;
  EXPECT_GT(page->InkIn(middle - 30, kHeaderMargin, middle + 30, kHeaderMargin + kFontSize), 0);
  EXPECT_GT(page->InkIn(middle - 30, kPaperHeight - kFooterMargin - kFontSize, middle + 30,
                        kPaperHeight - kFooterMargin),
            0);
  const int header = page->InkIn(0, 0, kPaperWidth, kTopMargin);
  EXPECT_EQ(page->InkIn(middle - 30, 0, middle + 30, kTopMargin), header);
  const int footer = page->InkIn(0, kPrintedBottom, kPaperWidth, kPaperHeight);
  EXPECT_EQ(page->InkIn(middle - 30, kPrintedBottom, middle + 30, kPaperHeight), footer);
}

}  // namespace
}  // namespace preview
