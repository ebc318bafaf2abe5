// The pages of a sheet laid out by its page setup and drawn with its cells' formats, compared
// with pictures approved by looking at them (tests/preview/approved), and the header and
// footer codes each page prints.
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

// A sheet of formats: fonts, fills, borders, alignment, wrapping and rotation, one a cell.
xls::SheetData FormattedSheet() {
  xls::SheetData sheet{u"Formats", {}};
  sheet.layout.pageSetup.header = {};
  sheet.layout.pageSetup.footer = {};
  for (std::uint8_t column = 0; column < 6; ++column) sheet.layout.columnWidths[column] = 14;
  for (std::uint16_t row = 0; row < 5; ++row) sheet.layout.rowHeights[row] = {48, true};
  auto format = [&sheet](int row, int column, std::u16string text, auto change) {
    xls::CellFormat cell;
    change(cell);
    sheet.formats.Assign({static_cast<std::uint16_t>(row), static_cast<std::uint8_t>(column)},
                         sheet.formats.Intern(cell).value());
    if (!text.empty()) Put(sheet, row, column, std::move(text));
  };
  using xls::BorderLine;
  format(0, 0, u"Bold", [](xls::CellFormat& f) { f.font.bold = true; });
  format(0, 1, u"Italic", [](xls::CellFormat& f) { f.font.italic = true; });
  format(0, 2, u"Big red", [](xls::CellFormat& f) {
    f.font.height = 320;
    f.font.color = 0x0000FF;
  });
  format(0, 3, u"Underlined", [](xls::CellFormat& f) { f.font.underline = xls::Underline::kSingle; });
  format(0, 4, u"Double", [](xls::CellFormat& f) { f.font.underline = xls::Underline::kDouble; });
  format(0, 5, u"Courier", [](xls::CellFormat& f) { f.font.name = u"Courier New"; });
  format(1, 0, u"Yellow", [](xls::CellFormat& f) { f.fill = {xls::FillPattern::kSolid, 0x00FFFF, xls::kAutomaticColor}; });
  format(1, 1, u"Gray 50", [](xls::CellFormat& f) { f.fill.pattern = xls::FillPattern::kGray50; });
  format(1, 2, {}, [](xls::CellFormat& f) { f.fill = {xls::FillPattern::kSolid, 0xFF8000, xls::kAutomaticColor}; });
  format(1, 3, u"Thin", [](xls::CellFormat& f) { f.left = f.right = f.top = f.bottom = {BorderLine::kThin, xls::kAutomaticColor}; });
  format(1, 4, u"Thick", [](xls::CellFormat& f) { f.bottom = {BorderLine::kThick, 0x0000FF}; });
  format(1, 5, u"Dashed", [](xls::CellFormat& f) {
    f.top = {BorderLine::kDashed, xls::kAutomaticColor};
    f.bottom = {BorderLine::kDouble, xls::kAutomaticColor};
  });
  format(2, 0, u"Centred", [](xls::CellFormat& f) {
    f.horizontal = xls::HorizontalAlignment::kCenter;
    f.vertical = xls::VerticalAlignment::kCenter;
  });
  format(2, 1, u"Top right", [](xls::CellFormat& f) {
    f.horizontal = xls::HorizontalAlignment::kRight;
    f.vertical = xls::VerticalAlignment::kTop;
  });
  format(2, 2, u"ab", [](xls::CellFormat& f) { f.horizontal = xls::HorizontalAlignment::kFill; });
  format(2, 3, u"A text that wraps over three lines", [](xls::CellFormat& f) { f.wrap = true; });
  format(2, 4, u"Upward", [](xls::CellFormat& f) { f.rotation = 90; });
  format(2, 5, u"Slanted", [](xls::CellFormat& f) { f.rotation = 45; });
  format(3, 0, u"Stack", [](xls::CellFormat& f) { f.rotation = xls::kStackedLetters; });
  format(3, 1, u"Downward", [](xls::CellFormat& f) { f.rotation = 180; });
  Put(sheet, 3, 2, 1234.5);
  Put(sheet, 3, 3, true);
  format(3, 4, {}, [](xls::CellFormat& f) { f.horizontal = xls::HorizontalAlignment::kLeft; });
  Put(sheet, 3, 4, 42.0);
  return sheet;
}

// Numbers under their formats, as Range.Text shows them: money with a red negative section,
// percent, scientific, a fraction, dates and times, an accounting fill, a number too wide for
// its column and a General one that gives up digits.
xls::SheetData NumberFormatsSheet() {
  xls::SheetData sheet{u"Numbers", {}};
  sheet.layout.pageSetup.header = {};
  sheet.layout.pageSetup.footer = {};
  sheet.layout.columnWidths[0] = 24;
  sheet.layout.columnWidths[1] = 14;
  struct Row {
    std::u16string_view label, code;
    double value;
  };
  const Row rows[] = {
      {u"Money", u"\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)", 1234.5},
      {u"Money, negative in red", u"\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)", -1234.5},
      {u"Percent", u"0.0%", 0.285},
      {u"Scientific", u"0.00E+00", 12200000},
      {u"Fraction", u"# ?/?", 1.5},
      {u"Date", u"dddd, mmmm d", 45000},
      {u"Time", u"h:mm AM/PM", 0.75},
      {u"Accounting", u"_(\"$\"* #,##0_)", 1234},
      {u"Too wide for its column", u"#,##0.00", 123456789},
      {u"General in a narrow column", u"General", 123456789012},
      {u"Blue by its section", u"[Blue]0.00", 3.14159},
  };
  for (std::uint16_t row = 0; row < std::size(rows); ++row) {
    Put(sheet, row, 0, std::u16string(rows[row].label));
    Put(sheet, row, 1, rows[row].value);
    xls::CellFormat cell;
    cell.number_format = rows[row].code;
    sheet.formats.Assign({row, 1}, sheet.formats.Intern(cell).value());
  }
  sheet.layout.columnWidths[2] = 8.43;
  Put(sheet, 8, 2, 123456789.0);  // the same number in a column of default width
  sheet.formats.Assign({8, 2}, sheet.formats.IndexAt({8, 1}));
  Put(sheet, 9, 2, 123456789012.0);
  return sheet;
}

// Texts wider than their cells, with gridlines printed to show where each runs: left and
// General ones run on to the right, right-aligned ones to the left, centred ones both ways,
// each up to the first cell that holds anything; a number shows "#", a wrapped text, a
// merged area and a filled text keep to their cells.
xls::SheetData SpillsSheet() {
  xls::SheetData sheet{u"Spills", {}};
  sheet.layout.pageSetup.header = {};
  sheet.layout.pageSetup.footer = {};
  sheet.layout.pageSetup.printGridlines = true;
  auto text = [&sheet](int row, int column, std::u16string value, xls::HorizontalAlignment horizontal,
                       bool wrap = false) {
    xls::CellFormat cell;
    cell.horizontal = horizontal;
    cell.wrap = wrap;
    sheet.formats.Assign({static_cast<std::uint16_t>(row), static_cast<std::uint8_t>(column)},
                         sheet.formats.Intern(cell).value());
    Put(sheet, row, column, std::move(value));
  };
  using enum xls::HorizontalAlignment;
  const std::u16string wide = u"A text far wider than its cell";
  text(0, 3, wide, kGeneral);
  text(1, 3, wide, kLeft);
  Put(sheet, 1, 4, u"E2");
  text(2, 3, wide, kRight);
  text(3, 3, wide, kRight);
  Put(sheet, 3, 2, 3.0);
  text(4, 3, wide, kCenter);
  text(5, 3, wide, kCenter);
  Put(sheet, 5, 4, std::u16string());  // an empty text holds its cell too
  Put(sheet, 6, 3, 123456789012345.0);
  xls::CellFormat thousands;
  thousands.number_format = u"#,##0";
  sheet.formats.Assign({6, 3}, sheet.formats.Intern(thousands).value());
  text(7, 3, wide, kGeneral, true);
  text(8, 3, wide, kGeneral);
  sheet.layout.merged = {{8, 8, 3, 4}};
  text(9, 3, u"fill", kFill);
  Put(sheet, 10, 6, u"G11");
  return sheet;
}

TEST(LayoutPictures, PagesLookAsApproved) {
  TemporaryFolder folder;
  PreviewResult report = PrintPreviewSheet(u"Book1", LaidOutReport(), folder.path());
  ASSERT_TRUE(report.ok()) << report.message;
  ASSERT_EQ(report.pages.size(), 2u);
  const PreviewResult formats = PrintPreviewSheet(u"Book1", FormattedSheet(), folder.path());
  ASSERT_TRUE(formats.ok()) << formats.message;
  ASSERT_EQ(formats.pages.size(), 1u);
  const PreviewResult numbers = PrintPreviewSheet(u"Book1", NumberFormatsSheet(), folder.path());
  ASSERT_TRUE(numbers.ok()) << numbers.message;
  ASSERT_EQ(numbers.pages.size(), 1u);
  const PreviewResult spills = PrintPreviewSheet(u"Book1", SpillsSheet(), folder.path());
  ASSERT_TRUE(spills.ok()) << spills.message;
  ASSERT_EQ(spills.pages.size(), 1u);
  std::vector<std::filesystem::path> pages = report.pages;
  pages.push_back(formats.pages[0]);
  pages.push_back(numbers.pages[0]);
  pages.push_back(spills.pages[0]);
  // PREVIEW_APPROVE=folder writes the pages there to be looked at, in place of comparing.
  if (const char* approve = std::getenv("PREVIEW_APPROVE")) {
    for (const auto& page : pages) std::filesystem::copy_file(page, std::filesystem::path(approve) / page.filename());
    GTEST_SKIP() << "pages written to " << approve;
  }
  for (const auto& page : pages) {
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
