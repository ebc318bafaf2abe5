// Files written by the .xlsx writer, read back by SheetJS (every sheet and cell) and LibreOffice
// (CSV of a full-height sheet). The server's tests read them with openpyxl.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <sstream>
#include <variant>

#include "workbook_samples.h"
#include "xls_test_support.h"
#include "xlsx/save_xlsx.h"

namespace xls::testing {
namespace {

void SaveOrFail(const WorkbookData& workbook, const std::filesystem::path& file) {
  SaveResult saved = xlsx::SaveWorkbookAsXlsx(WorkbookView::Of(workbook), file);
  ASSERT_TRUE(saved.ok()) << saved.message;
}

TEST(XlsxWriter, SheetJsReadsEveryCellOfAMixedWorkbook) {
  ScratchFolder folder;
  WorkbookData workbook = MixedWorkbook();
  // An empty text is written as an empty cell, as the application keeps it.
  workbook.sheets[0].cells.erase({2, 0});
  // Error values are formulas of the error alone, whose result libxlsxwriter marks as a text;
  // LibreOffice reads them below.
  for (std::uint8_t column = 0; column < kCellErrorNames.size(); ++column) workbook.sheets[0].cells.erase({5, column});
  SaveOrFail(workbook, folder / "mixed.xlsx");
  EXPECT_EQ(FirstDifference(DumpWith(Reader::kSheetJs, folder / "mixed.xlsx"), ExpectedDump(workbook)), "");
}

// Numbers whose text needs all 17 significant digits, or whose 16-digit text reads back as
// another double (the largest one as infinity), beside numbers with a short text.
WorkbookData NumbersWorkbook() {
  const double numbers[] = {
      std::numeric_limits<double>::max(),
      -std::numeric_limits<double>::max(),
      std::numeric_limits<double>::min(),  // the smallest normal double
      0.1 + 0.2,
      1.0 / 3,
      9007199254740994.0,  // 2^53 + 2
      123456789012345678901.0,
      1e21,
      1e-300,
      0.1,
      -123456789.125,
      100,
  };
  WorkbookData workbook;
  SheetData& sheet = workbook.sheets.emplace_back(SheetData{u"Numbers", {}});
  for (std::uint16_t row = 0; row < std::size(numbers); ++row) sheet.cells[{row, 0}] = numbers[row];
  return workbook;
}

// Every double reads back bit for bit, in SheetJS and in LibreOffice (through the Excel 97 file
// it saves again, which holds its numbers exactly), from the shortest text that does.
TEST(XlsxWriter, EveryNumberReadsBackBitForBit) {
  ScratchFolder folder;
  WorkbookData workbook = NumbersWorkbook();
  SaveOrFail(workbook, folder / "numbers.xlsx");
  EXPECT_EQ(FirstDifference(DumpWith(Reader::kSheetJs, folder / "numbers.xlsx"), ExpectedDump(workbook)), "");
  CommandResult run = ConvertToXlsWithLibreOffice(folder, folder / "numbers.xlsx");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(FirstDifference(DumpWithXlrd(folder / "out" / "numbers.xls"), ExpectedDump(workbook)), "");

  CommandResult sheet = RunCommand("python3 -c 'import sys, zipfile; "
                                   "print(zipfile.ZipFile(sys.argv[1]).read(\"xl/worksheets/sheet1.xml\").decode())' " +
                                   Quoted(folder / "numbers.xlsx"));
  ASSERT_EQ(sheet.exit_code, 0) << sheet.output;
  for (const char* text : {"<v>1.7976931348623157e+308</v>", "<v>0.30000000000000004</v>", "<v>0.1</v>", "<v>100</v>"})
    EXPECT_NE(sheet.output.find(text), std::string::npos) << text;
}

// Fonts, fills, borders, alignment and number formats as openpyxl reads them back, a formatted
// cell without a value included; an unformatted cell has no format of its own.
TEST(XlsxWriter, OpenpyxlReadsEveryKindOfFormat) {
  WorkbookData workbook;
  SheetData& sheet = workbook.sheets.emplace_back(SheetData{u"Formats", {}});
  auto put = [&](CellRef at, CellValue value, const CellFormat& format) {
    if (!std::holds_alternative<std::monostate>(value)) sheet.cells[at] = value;
    sheet.formats.Assign(at, *sheet.formats.Intern(format));
  };
  CellFormat font;
  font.font = {u"Courier New", 240, true, false, Underline::kNone, 0x0000FF};  // red
  CellFormat number;
  number.font.italic = true;
  number.font.underline = Underline::kDouble;
  number.number_format = u"0.00%";
  CellFormat solid;
  solid.fill = {FillPattern::kSolid, 0x00FF00, kAutomaticColor};  // green
  CellFormat dots;
  dots.fill = {FillPattern::kGray25, 0xFFFFFF, 0xFF0000};  // blue dots on white
  CellFormat borders;
  borders.left = {BorderLine::kThin, 0x0000FF};
  borders.top = {BorderLine::kMediumDashDot, 0x00FF00};
  borders.bottom = {BorderLine::kDouble, kAutomaticColor};
  CellFormat aligned;
  aligned.horizontal = HorizontalAlignment::kCenter;
  aligned.vertical = VerticalAlignment::kTop;
  aligned.wrap = true;
  aligned.rotation = 45;
  CellFormat clockwise;
  clockwise.rotation = 135;  // 45 degrees clockwise
  CellFormat stacked;
  stacked.rotation = kStackedLetters;
  put({0, 0}, std::u16string(u"bold"), font);
  put({0, 1}, 0.25, number);
  put({1, 0}, true, solid);
  put({1, 1}, 2.0, dots);
  put({2, 0}, std::monostate(), borders);
  put({2, 1}, std::u16string(u"centred"), aligned);
  put({3, 0}, std::u16string(u"down"), clockwise);
  put({3, 1}, std::u16string(u"stacked"), stacked);
  sheet.cells[{4, 0}] = 1.0;  // no format of its own

  ScratchFolder folder;
  SaveOrFail(workbook, folder / "formats.xlsx");
  CommandResult read = RunCommand(std::string(XLS_PYTHON) + " " + XLS_READERS_FOLDER "/read_xlsx_formats.py " +
                                  Quoted(folder / "formats.xlsx"));
  ASSERT_EQ(read.exit_code, 0) << read.output;
  // Colours as ARGB; a solid fill's colour is the pattern's foreground in the file.
  EXPECT_EQ(read.output,
            "A1 value='bold' font=Courier New,12,b1,i0,unone,FFFF0000 fill=none,00000000,00000000 border=none/-,none/-,none/-,none/- align=general,bottom,wrap0,rot0 format=General\n"
            "B1 value=0.25 font=Arial,10,b0,i1,udouble,- fill=none,00000000,00000000 border=none/-,none/-,none/-,none/- align=general,bottom,wrap0,rot0 format=0.00%\n"
            "A2 value=True font=Arial,10,b0,i0,unone,- fill=solid,FF00FF00,- border=none/-,none/-,none/-,none/- align=general,bottom,wrap0,rot0 format=General\n"
            "B2 value=2 font=Arial,10,b0,i0,unone,- fill=lightGray,FF0000FF,FFFFFFFF border=none/-,none/-,none/-,none/- align=general,bottom,wrap0,rot0 format=General\n"
            "A3 value=None font=Arial,10,b0,i0,unone,- fill=none,00000000,00000000 border=thin/FFFF0000,none/-,mediumDashDot/FF00FF00,double/- align=general,bottom,wrap0,rot0 format=General\n"
            "B3 value='centred' font=Arial,10,b0,i0,unone,- fill=none,00000000,00000000 border=none/-,none/-,none/-,none/- align=center,top,wrap1,rot45 format=General\n"
            "A4 value='down' font=Arial,10,b0,i0,unone,- fill=none,00000000,00000000 border=none/-,none/-,none/-,none/- align=general,bottom,wrap0,rot135 format=General\n"
            "B4 value='stacked' font=Arial,10,b0,i0,unone,- fill=none,00000000,00000000 border=none/-,none/-,none/-,none/- align=general,bottom,wrap0,rot255 format=General\n");
}

TEST(XlsxWriter, LibreOfficeReadsAFullHeightSheet) {
  ScratchFolder folder;
  SaveOrFail(FullHeightWorkbook(), folder / "full.xlsx");
  CommandResult run = ConvertToCsvWithLibreOffice(folder, folder / "full.xlsx");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::istringstream csv(ReadFileBytes(folder / "out" / "full.csv"));
  int row = 0;
  for (std::string line; std::getline(csv, line); ++row) ASSERT_EQ(line, FullHeightCsvLine(row)) << "row " << row;
  EXPECT_EQ(row, 65536) << run.output;
}

TEST(XlsxWriter, LibreOfficeShowsEveryErrorValue) {
  ScratchFolder folder;
  WorkbookData workbook;
  SheetData& sheet = workbook.sheets.emplace_back(SheetData{u"Errors", {}});
  std::string expected;
  for (std::uint8_t column = 0; const CellErrorName& error : kCellErrorNames) {
    sheet.cells[{0, column++}] = error.error;
    expected += (expected.empty() ? "" : ",") + std::string(error.text);
  }
  SaveOrFail(workbook, folder / "errors.xlsx");
  CommandResult run = ConvertToCsvWithLibreOffice(folder, folder / "errors.xlsx");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(ReadFileBytes(folder / "out" / "errors.csv"), expected + "\n");
}

// No temporary file is left beside the target when the folder is missing.
TEST(XlsxWriter, AMissingFolderFailsWithoutAFile) {
  ScratchFolder folder;
  SaveResult saved = xlsx::SaveWorkbookAsXlsx(WorkbookView::Of(MixedWorkbook()), folder.path() / "missing" / "book.xlsx");
  EXPECT_EQ(saved.error, SaveError::kPathNotFound);
  EXPECT_NE(saved.message.find("book.xlsx"), std::string::npos);
  EXPECT_TRUE(folder.Entries().empty());
}

}  // namespace
}  // namespace xls::testing
