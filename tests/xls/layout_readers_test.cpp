// A sheet's layout as other readers find it in the saved file: Apache POI's strict HSSF
// reader reads widths, heights, merged areas, the page setup, print titles, gridlines,
// frozen panes and the autofilter's block back; LibreOffice shows the same in its own document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "openxml/read_xlsx.h"
#include "xls/open_workbook.h"
#include "xls/save_workbook.h"
#include "xlsx/save_xlsx.h"
#include "xls_test_support.h"

namespace xls::testing {
namespace {

// Two sheets: the first with everything set, the second as a new sheet is.
WorkbookData LaidOutWorkbook() {
  WorkbookData workbook;
  workbook.sheets.resize(2);
  SheetData& sheet = workbook.sheets[0];
  sheet.name = u"Report";
  workbook.sheets[1].name = u"Plain";
  workbook.sheets[1].cells[{0, 0}] = 1.0;
  for (std::uint16_t row = 0; row < 6; ++row) sheet.cells[{row, 0}] = std::u16string(u"r") + char16_t(u'0' + row);
  sheet.cells[{0, 1}] = std::u16string(u"merged");
  SheetLayout& layout = sheet.layout;
  layout.columnWidths = {{1, 10}, {2, 10}, {3, 0}, {5, 20.71}};
  layout.rowHeights = {{1, {24, true}}, {4, {0, true}}, {9, {30, true}}, {40, {15, true}}};
  // Row 10 has a height and one formatted cell without a value; row 41 only its height.
  CellFormat bold;
  bold.font.bold = true;
  sheet.formats.Assign({9, 2}, sheet.formats.Intern(bold).value());
  layout.merged = {{0, 0, 1, 2}, {2, 3, 4, 5}};
  layout.autoFilter = CellBlock{0, 5, 0, 0};  // arrows over A1:A6
  PageSetup& setup = layout.pageSetup;
  setup.orientation = PageOrientation::kLandscape;
  setup.paperSize = 9;
  setup.fitToPages = true;
  setup.fitWide = 1;
  setup.fitTall = 0;
  setup.leftMargin = 36;
  setup.topMargin = 54;
  setup.headerMargin = 18;
  setup.header = {u"&F", u"Sales", u"&D"};
  setup.footer = {{}, u"Page &P of &N", {}};
  setup.centerHorizontally = true;
  setup.titleRows = LineSpan{0, 1};
  setup.titleColumns = LineSpan{0, 0};
  setup.printGridlines = true;
  layout.window = {.gridlines = false, .splitRows = 1, .splitColumns = 1, .frozen = true, .zoom = 85};
  return workbook;
}

// The layout facts Apache POI reads from the file (ReadLayout.java).
CommandResult ReadLayoutWithPoi(const std::filesystem::path& file) {
  return RunCommand("java -cp " + std::string(XLS_POI_CLASSPATH) + " " + XLS_READERS_FOLDER + "/ReadLayout.java " +
                    Quoted(file) + " 2>&1");
}

// LibreOffice's flat document of `name` in `folder`.
std::string LibreOfficeDocument(const ScratchFolder& folder, const std::string& name) {
  std::string profile = "file://" + (folder / "profile").string();
  CommandResult converted = RunCommand("soffice -env:UserInstallation=" + profile +
                                       " --headless --convert-to fods --outdir " + Quoted(folder / "out") + " " +
                                       Quoted(folder / name) + " 2>&1");
  EXPECT_EQ(converted.exit_code, 0) << converted.output;
  return ReadFileBytes(folder / "out" / (std::filesystem::path(name).stem().string() + ".fods"));
}

std::string Sorted(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  std::string joined;
  for (const std::string& line : lines) joined += line + "\n";
  return joined;
}

TEST(LayoutReaders, ApachePoiReadsTheLayoutBack) {
  ScratchFolder folder;
  ASSERT_TRUE(SaveWorkbook(LaidOutWorkbook(), folder / "layout.xls").ok());
  CommandResult read = ReadLayoutWithPoi(folder / "layout.xls");
  ASSERT_EQ(read.exit_code, 0) << read.output;
  // Widths count 1/256 of a character, padding included: 10 characters are 75 pixels, 2742.
  const char* expected[] = {
      "0 column 0 2048",  // no width of its own: POI counts the sheet's default of 8 characters
      "0 column 1 2742",
      "0 column 2 2742",
      "0 column 3 0 hidden",
      "0 column 5 5485",
      "0 row 0 255 cells 2",
      "0 row 1 480 cells 1",
      "0 row 4 0 hidden cells 1",
      "0 row 9 600 cells 1 bold C10",
      "0 row 40 300 cells 0",
      "0 merged B1:C1",
      "0 merged E3:F4",
      "0 landscape true",
      "0 paper 9",
      "0 fit 1x0",
      "0 margins 0.5 0.75 0.75 1.0 0.25 0.5",
      "0 header [&F][Sales][&D]",
      "0 footer [][Page &P of &N][]",
      "0 centred true false",
      "0 titles 1:2 A:A",
      "0 gridlines printed true shown false",
      "0 pane frozen 1 1",
      "name _FilterDatabase Report!$A$1:$A$6",
      "1 column 1 2048",
      "1 landscape false",
      "1 paper 1",
      "1 fit 1x1",
      "1 margins 0.75 0.75 1.0 1.0 0.5 0.5",
      "1 header [][&A][]",
      "1 footer [][Page &P][]",
      "1 titles - -",
      "1 gridlines printed false shown true",
      "1 pane -",
  };
  for (const char* line : expected) {
    EXPECT_NE(read.output.find(std::string(line) + "\n"), std::string::npos) << line << "\nin\n" << Sorted(read.output);
  }
}

// LibreOffice's flat document of the file: its column widths, merged cells, page layout and
// print ranges as its own reader understood them.
TEST(LayoutReaders, LibreOfficeShowsTheLayout) {
  ScratchFolder folder;
  ASSERT_TRUE(SaveWorkbook(LaidOutWorkbook(), folder / "layout.xls").ok());
  std::string document;
  ASSERT_NO_FATAL_FAILURE(document = LibreOfficeDocument(folder, "layout.xls"));
  const char* expected[] = {
      "table:number-columns-spanned=\"2\"",             // B1:C1
      "table:number-rows-spanned=\"2\"",                // E3:F4
      "style:print-orientation=\"landscape\"",
      "fo:page-width=\"11.6929in\"",                    // A4, turned
      "style:scale-to-X=\"1\"",                         // fitted to one page wide
      "style:table-centering=\"horizontal\"",
      "fo:margin-left=\"0.5in\"",
      "grid objects",                                    // gridlines printed
      "<table:table-header-rows>",                       // the title rows
      "style:row-height=\"0.3335in\"",                  // 24 points
      "table:visibility=\"collapse\"",                  // the hidden column
      "style:column-width=\"0.8252in\"",                // 10 characters
      ">Sales<",
      "table:display-filter-buttons=\"true\"",         // the autofilter's arrows
      "table:target-range-address=\"Report.A1:Report.A6\"",
  };
  for (const char* fact : expected) {
    EXPECT_NE(document.find(fact), std::string::npos) << fact;
  }
}

// What the readers of this server take back of a layout: of its own .xls and .xlsx, every part of
// it (the autofilter aside, which opened files do not keep); of LibreOffice's .xls and .xlsx of
// the .xls, which keep widths in LibreOffice's own units, the widths to a pixel and the rest
// exactly.
struct LayoutFile {
  const char* name;
  const char* file;
  const char* libreOfficeFilter;  // LibreOffice's file of the server's .xls; null: the server's own
};

void PrintTo(const LayoutFile& c, std::ostream* os) { *os << c.name; }

class LayoutReadBack : public ::testing::TestWithParam<LayoutFile> {};

TEST_P(LayoutReadBack, TheReadersTakeBackTheLayoutWritten) {
  const LayoutFile& c = GetParam();
  ScratchFolder folder;
  WorkbookData written = LaidOutWorkbook();
  std::filesystem::path file = folder / c.file;
  if (c.libreOfficeFilter) {
    ASSERT_TRUE(SaveWorkbook(written, folder / "server.xls").ok());
    CommandResult converted = ConvertWithLibreOffice(folder, folder / "server.xls", c.libreOfficeFilter);
    ASSERT_EQ(converted.exit_code, 0) << converted.output;
    file = folder / "out" / (std::string("server") + std::filesystem::path(c.file).extension().string());
  } else if (file.extension() == ".xls") {
    ASSERT_TRUE(SaveWorkbook(written, file).ok());
  } else {
    ASSERT_TRUE(xlsx::SaveWorkbookAsXlsx(WorkbookView::Of(written), file).ok());
  }
  std::string bytes = ReadFileBytes(file);
  std::span<const std::uint8_t> contents(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  WorkbookData read;
  OpenResult opened = file.extension() == ".xls" ? ReadWorkbook(contents, read) : openxml::ReadXlsxWorkbook(contents, read);
  ASSERT_TRUE(opened.ok()) << opened.message;
  ASSERT_EQ(read.sheets.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    SheetLayout expected = written.sheets[i].layout, got = read.sheets[i].layout;
    expected.autoFilter.reset();
    got.autoFilter.reset();
    // libxlsxwriter writes no height of its own standard 15 points.
    if (file.extension() == ".xlsx" && !c.libreOfficeFilter) std::erase_if(expected.rowHeights, [](const auto& row) { return row.second.points == 15; });
    if (c.libreOfficeFilter) {
      for (auto& [column, width] : expected.columnWidths) {
        EXPECT_EQ(ColumnPixels(got.ColumnWidth(column)), ColumnPixels(width)) << "column " << int(column);
      }
      // LibreOffice writes a width for every column and a height for every row.
      got.columnWidths = expected.columnWidths;
      std::erase_if(got.rowHeights, [&](const auto& row) { return !expected.rowHeights.contains(row.first); });
    }
    EXPECT_EQ(got.columnWidths, expected.columnWidths);
    EXPECT_EQ(got.rowHeights, expected.rowHeights);
    EXPECT_EQ(got.merged, expected.merged);
    EXPECT_EQ(got.pageSetup, expected.pageSetup);
    EXPECT_EQ(got.window, expected.window);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, LayoutReadBack,
                         ::testing::Values(LayoutFile{"ServersXls", "layout.xls", nullptr},
                                           LayoutFile{"ServersXlsx", "layout.xlsx", nullptr},
                                           LayoutFile{"LibreOfficesXls", "libreoffice.xls", "xls:MS Excel 97"},
                                           LayoutFile{"LibreOfficesXlsx", "libreoffice.xlsx", "xlsx:Calc MS Excel 2007 XML"}),
                         [](const auto& named) { return std::string(named.param.name); });

// A filtered block: fruits under a header, the rows that fail "a*" on the first column hidden.
WorkbookData FilteredWorkbook() {
  WorkbookData workbook;
  workbook.sheets.resize(1);
  SheetData& sheet = workbook.sheets[0];
  sheet.name = u"Fruit";
  const char16_t* fruits[] = {u"Fruit", u"apple", u"banana", u"avocado", u"pear"};
  for (std::uint16_t row = 0; row < 5; ++row) sheet.cells[{row, 0}] = std::u16string(fruits[row]);
  sheet.layout.autoFilter = CellBlock{0, 4, 0, 0};
  FilterColumn column;
  column.conditions.push_back({FilterCondition::Kind::kText, FilterComparison::kEqual, 0, u"a*", false});
  sheet.layout.filterColumns.push_back(column);
  sheet.layout.filteredRows = {2, 4};
  return workbook;
}

TEST(LayoutReaders, ApachePoiAndLibreOfficeReadTheFilter) {
  ScratchFolder folder;
  ASSERT_TRUE(SaveWorkbook(FilteredWorkbook(), folder / "filtered.xls").ok());
  CommandResult read = ReadLayoutWithPoi(folder / "filtered.xls");
  ASSERT_EQ(read.exit_code, 0) << read.output;
  for (const char* line : {"0 row 1 255 cells 1", "0 row 2 255 hidden cells 1", "0 row 3 255 cells 1",
                           "0 row 4 255 hidden cells 1", "name _FilterDatabase Fruit!$A$1:$A$5"}) {
    EXPECT_NE(read.output.find(std::string(line) + "\n"), std::string::npos) << line << "\nin\n" << Sorted(read.output);
  }
  std::string document;
  ASSERT_NO_FATAL_FAILURE(document = LibreOfficeDocument(folder, "filtered.xls"));
  EXPECT_NE(document.find("table:value=\"a\" table:operator=\"begins-with\" table:field-number=\"0\""),
            std::string::npos);
  std::size_t filtered = 0;
  for (std::size_t at = document.find("table:visibility=\"filter\""); at != std::string::npos;
       at = document.find("table:visibility=\"filter\"", at + 1))
    ++filtered;
  EXPECT_EQ(filtered, 2u) << "the two hidden rows";
}

}  // namespace
}  // namespace xls::testing
