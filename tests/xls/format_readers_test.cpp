// Cell formats in the file, read back by Apache POI's strict HSSF reader and by LibreOffice
// (converting to .xlsx, read by openpyxl), format for format.
#include <gtest/gtest.h>

#include <map>

#include "xls/save_workbook.h"
#include "xls_test_support.h"

namespace xls::testing {
namespace {

// Each case is one cell of column A, a row of its own. POI gives the file's numbers (colours as
// palette entries 8 to 63, 64 for automatic lines and patterns, 0x7FFF for an automatic font);
// LibreOffice has no patterns and blends a pattern's two colours into one.
struct FormatCase {
  const char* what;
  // std::monostate stands for a cell that has a format but no value.
  CellValue value;
  CellFormat format;
  // The parts are font=name/height/bold/italic/underline/colour,
  // fill=pattern/foreground/background, border=left,right,top,bottom as line:colour, and
  // align=horizontal/vertical/wrap/rotation. The height is in twentieths of a point, so 280 is 14
  // points.
  const char* poi;          // POI's line for the cell, after "cell 0 ROW 0 "
  // Heights are in points here, colours are ARGB in hex, and "-" marks what is not set. Number
  // formats appear as LibreOffice rewrites them on export, for example with the euro sign put in
  // quotes, so these texts depend on its exporter as well as on the .xls file.
  const char* libreoffice;  // the same from LibreOffice's .xlsx
};

// Starts from the default CellFormat, so a case states just what it changes and the rest of its
// expected line shows the defaults. The parameter is a plain function pointer, so the lambdas
// cannot capture anything.
CellFormat With(void (*change)(CellFormat&)) {
  CellFormat format;
  change(format);
  return format;
}

// A case's position is its row in the sheet and in both expected outputs. Colours hold red in the
// lowest byte: 255 is red (FFFF0000 in ARGB) and 0xFF0000 is blue. Rotations above 90 turn
// downwards, so 120 is 30 degrees down, which POI reports as -30 and the .xlsx keeps as 120. In
// the gray50 case 255 is the pattern's colour over an automatic background, and LibreOffice blends
// the two half and half into FF7F7F; a solid fill takes its colour from the second member instead.
std::vector<FormatCase> Cases() {
  return {
      {"font", 1.0, With([](CellFormat& f) { f.font = {u"Courier New", 280, true, true, Underline::kNone, 255}; }),
       "font=Courier New/280/bold/italic/0/10 fill=0/64/64 border=0:0,0:0,0:0,0:0 align=0/2/0/0 format=General",
       "font=Courier New/14/bold/italic/-/FFFF0000 fill=-/00000000/00000000 border=-:-,-:-,-:-,-:- align=general/bottom/0/0 format=General"},
      {"underline and palette colour", std::u16string(u"u"),
       With([](CellFormat& f) { f.font.underline = Underline::kDouble; f.font.color = 0xFF0000; }),
       "font=Arial/200/-/-/2/12 fill=0/64/64 border=0:0,0:0,0:0,0:0 align=0/2/0/0 format=General",
       "font=Arial/10/-/-/double/FF0000FF fill=-/00000000/00000000 border=-:-,-:-,-:-,-:- align=general/bottom/0/0 format=General"},
      {"solid fill", 2.0, With([](CellFormat& f) { f.fill = {FillPattern::kSolid, 0x00FFFF}; }),
       "font=Arial/200/-/-/0/32767 fill=1/13/64 border=0:0,0:0,0:0,0:0 align=0/2/0/0 format=General",
       "font=Arial/10/-/-/-/- fill=solid/FFFFFF00/FFFFFF00 border=-:-,-:-,-:-,-:- align=general/bottom/0/0 format=General"},
      {"pattern", 3.0, With([](CellFormat& f) { f.fill = {FillPattern::kGray50, kAutomaticColor, 255}; }),
       "font=Arial/200/-/-/0/32767 fill=2/10/64 border=0:0,0:0,0:0,0:0 align=0/2/0/0 format=General",
       "font=Arial/10/-/-/-/- fill=solid/FFFF7F7F/FFFF99CC border=-:-,-:-,-:-,-:- align=general/bottom/0/0 format=General"},
      {"borders", 4.0, With([](CellFormat& f) {
         // Four different lines, so that a mix-up of sides shows. An automatic colour reads as 64
         // in POI and as "-" from LibreOffice.
         f.left = {BorderLine::kThin, kAutomaticColor};
         f.right = {BorderLine::kMedium, 255};
         f.top = {BorderLine::kDashed, kAutomaticColor};
         f.bottom = {BorderLine::kDouble, 0x008000};
       }),
       "font=Arial/200/-/-/0/32767 fill=0/64/64 border=1:64,2:10,3:64,6:17 align=0/2/0/0 format=General",
       "font=Arial/10/-/-/-/- fill=-/00000000/00000000 border=thin:-,medium:FFFF0000,dashed:-,double:FF008000 align=general/bottom/0/0 format=General"},
      {"alignment and wrapping", std::u16string(u"w"), With([](CellFormat& f) {
         f.horizontal = HorizontalAlignment::kCenter;
         // Top is 0 in POI's numbers and the default, bottom, is 2, so this case differs from an
         // untouched format.
         f.vertical = VerticalAlignment::kTop;
         f.wrap = true;
       }),
       "font=Arial/200/-/-/0/32767 fill=0/64/64 border=0:0,0:0,0:0,0:0 align=2/0/1/0 format=General",
       "font=Arial/10/-/-/-/- fill=-/00000000/00000000 border=-:-,-:-,-:-,-:- align=center/top/1/0 format=General"},
      {"45 degrees up", 5.0, With([](CellFormat& f) { f.rotation = 45; }),
       "font=Arial/200/-/-/0/32767 fill=0/64/64 border=0:0,0:0,0:0,0:0 align=0/2/0/45 format=General",
       "font=Arial/10/-/-/-/- fill=-/00000000/00000000 border=-:-,-:-,-:-,-:- align=general/bottom/0/45 format=General"},
      {"30 degrees down", 6.0, With([](CellFormat& f) { f.rotation = 120; }),
       "font=Arial/200/-/-/0/32767 fill=0/64/64 border=0:0,0:0,0:0,0:0 align=0/2/0/-30 format=General",
       "font=Arial/10/-/-/-/- fill=-/00000000/00000000 border=-:-,-:-,-:-,-:- align=general/bottom/0/120 format=General"},
      {"stacked", std::u16string(u"s"), With([](CellFormat& f) { f.rotation = kStackedLetters; }),
       "font=Arial/200/-/-/0/32767 fill=0/64/64 border=0:0,0:0,0:0,0:0 align=0/2/0/255 format=General",
       "font=Arial/10/-/-/-/- fill=-/00000000/00000000 border=-:-,-:-,-:-,-:- align=general/bottom/0/255 format=General"},
      {"percent", 0.5, With([](CellFormat& f) { f.number_format = u"0.00%"; }),
       "font=Arial/200/-/-/0/32767 fill=0/64/64 border=0:0,0:0,0:0,0:0 align=0/2/0/0 format=0.00%",
       "font=Arial/10/-/-/-/- fill=-/00000000/00000000 border=-:-,-:-,-:-,-:- align=general/bottom/0/0 format=0.00%"},
      {"built-in currency", 1234.5,
       With([](CellFormat& f) { f.number_format = u"\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)"; }),
       "font=Arial/200/-/-/0/32767 fill=0/64/64 border=0:0,0:0,0:0,0:0 align=0/2/0/0 format=\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)",
       "font=Arial/10/-/-/-/- fill=-/00000000/00000000 border=-:-,-:-,-:-,-:- align=general/bottom/0/0 format=\\$#,##0.00_);\"($\"#,##0.00\\)"},
      {"a format without a value", std::monostate{},
       With([](CellFormat& f) { f.fill = {FillPattern::kSolid, 0xCCFFCC}; f.right = {BorderLine::kThick, kAutomaticColor}; }),

       "font=Arial/200/-/-/0/32767 fill=1/42/64 border=0:0,5:64,0:0,0:0 align=0/2/0/0 format=General",
       "font=Arial/10/-/-/-/- fill=solid/FFCCFFCC/FFCCFFFF border=-:-,thick:-,-:-,-:- align=general/bottom/0/0 format=General"},
      {"16-bit number format", 7.0, With([](CellFormat& f) { f.number_format = u"#,##0 \u20AC"; }),
       "font=Arial/200/-/-/0/32767 fill=0/64/64 border=0:0,0:0,0:0,0:0 align=0/2/0/0 format=#,##0 \u20AC",
       "font=Arial/10/-/-/-/- fill=-/00000000/00000000 border=-:-,-:-,-:-,-:- align=general/bottom/0/0 format=#,##0\" \u20AC\""},
      {"right, centred, a colour off the palette", 8.0, With([](CellFormat& f) {
         f.horizontal = HorizontalAlignment::kRight;
         f.vertical = VerticalAlignment::kCenter;
         // Red 0x12, green 0x34, blue 0x56 is not a palette colour. The file holds entry 56 in its
         // place, which LibreOffice shows as 003366, so the exact colour is not expected back.
         f.font.color = 0x563412;
       }),
       "font=Arial/200/-/-/0/56 fill=0/64/64 border=0:0,0:0,0:0,0:0 align=3/1/0/0 format=General",
       "font=Arial/10/-/-/-/FF003366 fill=-/00000000/00000000 border=-:-,-:-,-:-,-:- align=right/center/0/0 format=General"},
  };
}

WorkbookData FormattedWorkbook(const std::vector<FormatCase>& cases) {
  WorkbookData workbook;
  SheetData& sheet = workbook.sheets.emplace_back(SheetData{u"Formats", {}});
  for (std::size_t i = 0; i < cases.size(); ++i) {
    CellRef at{static_cast<std::uint16_t>(i), 0};
    // A case without a value gets no entry in cells, so its format alone must bring the cell into
    // the file.
    if (!std::holds_alternative<std::monostate>(cases[i].value)) sheet.cells[at] = cases[i].value;
    // Formats are kept apart from values: Intern enters the format in the sheet's own table, and
    // Assign ties the result to the cell's place.
    sheet.formats.Assign(at, sheet.formats.Intern(cases[i].format).value());
  }
  return workbook;
}

// Saves one workbook and has two independent readers print it, a line for each cell. POI opens the
// .xls itself, while LibreOffice first converts it to .xlsx for the Python script to read. Each
// step is asserted before the next, because a later one needs the file or the output of the one
// before.
TEST(FormatReaders, PoiAndLibreOfficeReadEveryFormat) {
  ScratchFolder folder;
  std::vector<FormatCase> cases = Cases();
  SaveResult saved = SaveWorkbook(FormattedWorkbook(cases), folder / "formats.xls");
  ASSERT_TRUE(saved.ok()) << saved.message;
  // Given a .java source file, the java launcher compiles and runs it in one go, so no class file
  // has to be built beforehand. Error output is merged into the text compared below, so a stray
  // warning counts as a difference even when the exit code is 0.
  CommandResult poi = RunCommand("java -cp " + std::string(XLS_POI_CLASSPATH) + " " + XLS_READERS_FOLDER +
                                 "/ReadFormats.java " + Quoted(folder / "formats.xls") + " 2>&1");
  ASSERT_EQ(poi.exit_code, 0) << poi.output;
  CommandResult converted = ConvertWithLibreOffice(folder, folder / "formats.xls", "xlsx");
  ASSERT_EQ(converted.exit_code, 0) << converted.output;
  CommandResult libreoffice = RunCommand(std::string(XLS_PYTHON) + " " + XLS_READERS_FOLDER + "/read_formats.py " +
                                         Quoted(folder / "out" / "formats.xlsx") + " 2>&1");
  ASSERT_EQ(libreoffice.exit_code, 0) << libreoffice.output;
  std::string expected_poi, expected_libreoffice;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Row i is case i, so both scripts have to print the cells in row order, with nothing before,
    // between or after the lines.
    std::string place = "cell 0 " + std::to_string(i) + " 0 ";
    expected_poi += place + cases[i].poi + "\n";
    expected_libreoffice += place + cases[i].libreoffice + "\n";
  }
  // Both comparisons are EXPECTs, so a mismatch in POI's output does not hide one in
  // LibreOffice's. The full output is printed along with the first difference.
  EXPECT_EQ(FirstDifference(poi.output, expected_poi), "") << poi.output;
  EXPECT_EQ(FirstDifference(libreoffice.output, expected_libreoffice), "") << libreoffice.output;
}

}  // namespace
}  // namespace xls::testing
