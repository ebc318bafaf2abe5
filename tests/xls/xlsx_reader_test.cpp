// The .xlsx reader: what the .xlsx writer writes reads back cell for cell; the parts other
// writers write (rich and phonetic texts, inline strings, cells without references, escapes)
// read as the application reads them; packages that are no workbook or are damaged give an
// error and no workbook.
#include <gtest/gtest.h>

#include <zip.h>

#include <functional>
#include <map>

#include "openxml/read_xlsx.h"
#include "reader_cases.h"
#include "workbook_samples.h"
#include "xls_test_support.h"
#include "xlsx/save_xlsx.h"

namespace xls::testing {
namespace {

// Copies the characters one for one by the string's own length, so zero bytes inside a file read
// from disk are kept.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A ZIP archive of `parts`, written by libzip as packages are.
std::vector<std::uint8_t> ZipOf(const std::map<std::string, std::string>& parts) {
  ScratchFolder folder;
  std::filesystem::path file = folder / "package.zip";
  int error = 0;
  // ZIP_CREATE lets libzip start an archive where no file exists, and ZIP_TRUNCATE drops what an
  // existing one held.
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  EXPECT_NE(archive, nullptr);
  for (const auto& [name, content] : parts) {
    // The last argument 0 tells libzip not to free the buffer, and libzip does not copy it either:
    // it reads the text only in zip_close. `content` must therefore be a reference into `parts`,
    // which outlives the archive; a copy made for each turn of the loop would be gone by then.
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    // On success the archive owns `source`, so nothing here frees it.
    EXPECT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
  }
  // The file is written only here, so the close has to come before the bytes are read back.
  EXPECT_EQ(zip_close(archive), 0);
  // The bytes are in memory before `folder` goes out of scope and removes the file.
  return Bytes(ReadFileBytes(file));
}

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves twice: as the namespace of the r:id attributes in the workbook part, and as the start of
// each relationship's Type.
constexpr const char* kRelationshipTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// `type` is only the last segment, such as "worksheet". The values are pasted in without XML
// escaping, so they must hold no quote, ampersand or angle bracket.
std::string Relationship(const std::string& id, const std::string& type, const std::string& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + kRelationshipTypes + "/" + type + "\" Target=\"" + target + "\"/>";
}

std::string Relationships(const std::string& inside) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + inside + "</Relationships>";
}

// A workbook of one worksheet "S" whose sheetData holds `rows`, with the shared strings `strings`
// (the inside of <sst>); `change` may alter any part.
std::vector<std::uint8_t> PackageOf(const std::string& rows, const std::string& strings = "",
                                    const std::function<void(std::map<std::string, std::string>&)>& change = {}) {
  // The parts form a chain: _rels/.rels leads to the workbook, the sheet's r:id leads to an entry
  // in workbook.xml.rels, and that entry leads to the sheet part. Each .rels part has its own ids,
  // so the two uses of rId1 do not clash. There is no content types part; the reader has to find
  // its way by the relationships.
  std::map<std::string, std::string> parts = {
      {"_rels/.rels", Relationships(Relationship("rId1", "officeDocument", "xl/workbook.xml"))},
      {"xl/workbook.xml", std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRelationshipTypes +
                              "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels", Relationships(Relationship("rId1", "worksheet", "worksheets/sheet1.xml") +
                                                   Relationship("rId2", "sharedStrings", "sharedStrings.xml"))},
      {"xl/worksheets/sheet1.xml", std::string("<worksheet xmlns=\"") + kMain + "\"><sheetData>" + rows + "</sheetData></worksheet>"},
      {"xl/sharedStrings.xml", std::string("<sst xmlns=\"") + kMain + "\">" + strings + "</sst>"},
  };
  // Runs after the default parts are in place, so it can replace, add or erase any of them. An
  // empty std::function throws when called, hence the test.
  if (change) change(parts);
  return ZipOf(parts);
}

TEST(XlsxReader, ReadsWhatTheWriterWroteCellForCellAndFormatForFormat) {
  // `written` is a copy, because the elements of the braced list are const and the loop edits
  // them.
  for (WorkbookData written : {MixedWorkbook(), FullHeightWorkbook(), EveryFormatWorkbook()}) {
    ScratchFolder folder;
    // An empty text is written as an empty cell, as the application keeps it.
    // An error value is written as a formula of the error alone with its text as the result,
    // which is what a reader that does not calculate sees.
    for (SheetData& sheet : written.sheets) {
      // Both edits come before the save, so the same edited workbook is the writer's input and the
      // expected result.
      std::erase_if(sheet.cells, [](const auto& cell) {
        const auto* text = std::get_if<std::u16string>(&cell.second);
        return text && text->empty();
      });
      for (auto& [at, value] : sheet.cells) {
        if (const auto* error = std::get_if<CellError>(&value)) {
          std::string_view text = ErrorText(*error);
          // The new text is complete before the assignment, which ends the life of the CellError
          // that `error` points to. Widening char by char is right for ASCII texts such as
          // #DIV/0!.
          value = std::u16string(text.begin(), text.end());
        }
      }
    }
    SaveResult saved = xlsx::SaveWorkbookAsXlsx(WorkbookView::Of(written), folder / "book.xlsx");
    // A failed ASSERT leaves the whole test, so the workbooks after this one are not tried.
    ASSERT_TRUE(saved.ok()) << saved.message;
    std::vector<std::uint8_t> file = Bytes(ReadFileBytes(folder / "book.xlsx"));
    WorkbookData read;
    OpenResult result = openxml::ReadXlsxWorkbook(file, read);
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(CellDifference(read, written), "");
    EXPECT_EQ(FormatDifference(read, written), "");
  }
}

// One package and the cells it should give, keyed by row and column from zero, so B1 is {0, 1}.
// `make` is a plain function pointer: its lambdas can capture nothing, and a package is built when
// its test runs, not when the table is set up.
struct PartsCase {
  const char* name;
  std::vector<std::uint8_t> (*make)();
  std::map<CellRef, CellValue> expected;
};

// GoogleTest finds this by the argument's namespace and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const PartsCase& c, std::ostream* os) { *os << c.name; }

class XlsxParts : public ::testing::TestWithParam<PartsCase> {};

TEST_P(XlsxParts, ReadAsTheApplicationReadsThem) {
  ExpectOneSheet(openxml::ReadXlsxWorkbook, GetParam().make(), GetParam().expected);
}

// In CellsAndRowsWithoutReferences a missing reference means the place after the previous one. The
// row after r="3" is row 4 (index 3), and the cell after C4 is D4, so 4 is expected at {3, 3}.
const PartsCase kPartsCases[] = {
    {"EveryCellType",
     [] {
       // G1 has a style but no value, so the expected columns go from 5 to 7. The text in I1 ends
       // in 8 but is nearest to the largest double, and must not become infinity. IV65536 is the
       // last cell of the grid, {65535, 255}; it stands in the row numbered 1, so the cell's own
       // reference decides. D1 gives its stored result, not its formula.
       return PackageOf(
           "<row r=\"1\"><c r=\"A1\"><v>1.5</v></c><c r=\"B1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"b\"><v>1</v></c>"
           "<c r=\"D1\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c><c r=\"E1\" t=\"inlineStr\"><is><t>inline</t></is></c>"
           "<c r=\"F1\" t=\"e\"><v>#DIV/0!</v></c><c r=\"G1\" s=\"1\"/><c r=\"H1\" t=\"n\"><v>-1E+308</v></c>"
           "<c r=\"I1\"><v>1.7976931348623158E+308</v></c><c r=\"IV65536\" t=\"b\"><v>0</v></c></row>",
           "<si><t>shared</t></si>");
     },
     {{{0, 0}, 1.5}, {{0, 1}, u"shared"}, {{0, 2}, true}, {{0, 3}, u"ab"}, {{0, 4}, u"inline"}, {{0, 5}, CellError::kDiv0}, {{0, 7}, -1e308},
      {{0, 8}, 1.7976931348623157e308}, {{65535, 255}, false}}},
    {"RichTextWithoutItsPhoneticGuide",
     [] {
       // Index 1 picks the second <si>. Its runs "Ri" and "ch " join to "Rich " with the trailing
       // space kept, while the text inside <rPh> is left out.
       return PackageOf("<row><c r=\"A1\" t=\"s\"><v>1</v></c></row>",
                        "<si><t>x</t></si><si><r><t>Ri</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">ch </t></r>"
                        "<rPh sb=\"0\" eb=\"1\"><t>\xE3\x81\xB5</t></rPh></si>");
     },
     {{{0, 0}, u"Rich "}}},
    {"EscapedUnitsAndEntities",
     [] {
       // _x000D_ stands for the unit 0x0D, a carriage return. _x005F_ is an escaped underscore, so
       // _x005F_x0041_ gives the literal text _x0041_: what comes out of one escape must not be
       // decoded again into "A".
       return PackageOf("<row><c r=\"A1\" t=\"inlineStr\"><is><t>a_x000D_b &amp; &lt; \xE2\x82\xAC _x005F_x0041_</t></is></c></row>");
     },
     {{{0, 0}, u"a\rb & < \u20AC _x0041_"}}},
    {"CellsAndRowsWithoutReferences",
     [] { return PackageOf("<row r=\"3\"><c><v>1</v></c><c><v>2</v></c></row><row><c r=\"C4\"><v>3</v></c><c><v>4</v></c></row>"); },
     {{{2, 0}, 1.0}, {{2, 1}, 2.0}, {{3, 2}, 3.0}, {{3, 3}, 4.0}}},
    {"AbsoluteTargetsAndChartSheetsLeftOut",
     [] {
       return PackageOf("<row><c r=\"B2\"><v>7</v></c></row>", "", [](auto& parts) {
         // The chart sheet comes first, so the reader has to skip it and still find "S" behind it.
         parts["xl/workbook.xml"] = std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRelationshipTypes +
                                    "\"><sheets><sheet name=\"Chart\" sheetId=\"2\" r:id=\"rId3\"/>"
                                    "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
         // A target with a leading slash counts from the root of the package, one without it from
         // the folder of the workbook part. The chart sheet's part is not in the package, so
         // reading must not depend on it.
         parts["xl/_rels/workbook.xml.rels"] =
             Relationships(Relationship("rId1", "worksheet", "/xl/worksheets/sheet1.xml") +
                           Relationship("rId3", "chartsheet", "chartsheets/sheet1.xml"));
       });
     },
     {{{1, 1}, 7.0}}},
};

// The case's name becomes part of the test's name, so it has to be unique in its table and made of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(OtherWriters, XlsxParts, ::testing::ValuesIn(kPartsCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// --- Formats as other writers give them.

// The package of PackageOf with the styles part `styles` (the inside of <styleSheet>) and a theme
// whose colours 0 (lt1) and 4 (accent1) are white and 0x4F81BD.
std::vector<std::uint8_t> StyledPackageOf(const std::string& rows, const std::string& styles) {
  return PackageOf(rows, "", [&](auto& parts) {
    // This replaces the relationship to the shared strings, so rows given to this function should
    // hold no t="s" cells.
    parts["xl/_rels/workbook.xml.rels"] =
        Relationships(Relationship("rId1", "worksheet", "worksheets/sheet1.xml") + Relationship("rId2", "styles", "styles.xml") +
                      Relationship("rId3", "theme", "theme/theme1.xml"));
    parts["xl/styles.xml"] = std::string("<styleSheet xmlns=\"") + kMain + "\">" + styles + "</styleSheet>";
    // The scheme lists dk1 before lt1, but theme colour 0 is lt1, so the position in the list is
    // not the index for the first entries. White comes from the lastClr of a system colour.
    parts["xl/theme/theme1.xml"] =
        "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:themeElements><a:clrScheme name=\"x\">"
        "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1><a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1>"
        "<a:dk2><a:srgbClr val=\"1F497D\"/></a:dk2><a:lt2><a:srgbClr val=\"EEECE1\"/></a:lt2>"
        "<a:accent1><a:srgbClr val=\"4F81BD\"/></a:accent1></a:clrScheme></a:themeElements></a:theme>";
  });
}

// Cell format 0 is Calibri (the default whatever it says); 1: a font in theme colour 4, bold,
// italic, double underline, the built-in date 14; 2: theme colour 0 darkened by half, a solid
// fill in palette colour 10 that <indexedColors> makes 0x123456, number format 164; 3: a
// pattern in two colours, borders, centred, wrapped, turned 120 degrees; the font, fill and
// border lists of <dxfs> and the style formats of <cellStyleXfs> are no cell formats.
const char* kOtherWritersStyles =
    "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.000&quot;kg&quot;\"/></numFmts>"
    "<fonts><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
    "<font><b/><i/><u val=\"double\"/><sz val=\"12.5\"/><color theme=\"4\"/><name val=\"Cambria\"/></font>"
    "<font><b val=\"0\"/><sz val=\"10\"/><color theme=\"0\" tint=\"-0.5\"/><name val=\"Arial\"/></font></fonts>"
    "<fills><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>"
    "<fill><patternFill patternType=\"solid\"><fgColor indexed=\"10\"/><bgColor indexed=\"64\"/></patternFill></fill>"
    "<fill><patternFill patternType=\"darkTrellis\"><fgColor rgb=\"FFFF0000\"/><bgColor rgb=\"FF00FF00\"/></patternFill></fill></fills>"
    "<borders><border><left/><right/><top/><bottom/></border>"
    "<border><left style=\"thin\"><color auto=\"1\"/></left><right style=\"mediumDashDot\"><color rgb=\"FF0000FF\"/></right>"
    "<top/><bottom style=\"double\"/><diagonal style=\"thick\"/></border></borders>"
    "<cellStyleXfs><xf numFmtId=\"2\" fontId=\"1\"/></cellStyleXfs>"
    "<cellXfs><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "<xf numFmtId=\"14\" fontId=\"1\" fillId=\"0\" borderId=\"0\" applyFont=\"1\"/>"
    "<xf numFmtId=\"164\" fontId=\"2\" fillId=\"2\" borderId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"3\" borderId=\"1\"><alignment horizontal=\"center\" wrapText=\"1\" textRotation=\"120\"/></xf>"
    "</cellXfs>"
    "<dxfs><dxf><font><b/></font><fill><patternFill patternType=\"solid\"/></fill><border><left style=\"thick\"/></border></dxf></dxfs>"
    "<colors><indexedColors><rgbColor rgb=\"FF000000\"/><rgbColor rgb=\"FFFFFFFF\"/><rgbColor rgb=\"FFFF0000\"/>"
    "<rgbColor rgb=\"FF00FF00\"/><rgbColor rgb=\"FF0000FF\"/><rgbColor rgb=\"FFFFFF00\"/><rgbColor rgb=\"FFFF00FF\"/>"
    "<rgbColor rgb=\"FF00FFFF\"/><rgbColor rgb=\"FF000000\"/><rgbColor rgb=\"FFFFFFFF\"/><rgbColor rgb=\"FF123456\"/>"
    "</indexedColors><mruColors><rgbColor rgb=\"FF654321\"/></mruColors></colors>";

TEST(XlsxReader, ReadsFormatsAsOtherWritersGiveThem) {
  WorkbookData read;
  // E1 names format 9 although <cellXfs> ends at 3. The workbook is still accepted, and E1 is
  // expected to have no format of its own, like D1 with format 0.
  OpenResult result = openxml::ReadXlsxWorkbook(
      StyledPackageOf("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c><c r=\"B1\" s=\"2\"/><c r=\"C1\" s=\"3\" t=\"b\"><v>1</v></c>"
                      "<c r=\"D1\" s=\"0\"><v>4</v></c><c r=\"E1\" s=\"9\"><v>5</v></c></row>",
                      kOtherWritersStyles),
      read);
  ASSERT_TRUE(result.ok()) << result.message;
  // The sheet has the name PackageOf gives it, and no cells, since only formats are compared with
  // it.
  WorkbookData expected{{SheetData{u"S", {}}}, {}};
  SheetFormats& formats = expected.sheets[0].formats;
  CellFormat dated;
  // Heights are in twentieths of a point, so 12.5 becomes 250. Colours hold red in the lowest
  // byte, so the theme's 4F81BD becomes 0xBD814F.
  dated.font = {u"Cambria", 250, true, true, Underline::kDouble, 0xBD814F};
  // Format 14 is built in: the styles part has no <numFmt> for it, and the reader supplies the
  // text.
  dated.number_format = u"m/d/yyyy";
  CellFormat filled;
  // A tint of -0.5 halves the lightness of white: 255 * 0.5 = 127.5, rounded to 128, which is 0x80
  // in each channel. The font's <b val="0"/> means not bold, so the element's presence alone does
  // not decide.
  filled.font = {u"Arial", 200, false, false, Underline::kNone, 0x808080};
  // Index 10 is the eleventh <rgbColor>, counted from zero: FF123456 without its alpha, with the
  // bytes turned round, is 0x563412. The entry under <mruColors> does not belong to the palette.
  filled.fill = {FillPattern::kSolid, 0x563412};
  filled.number_format = u"0.000\"kg\"";
  CellFormat patterned;
  patterned.font = {u"Calibri", 220};
  // The background comes first, then the pattern's colour: the file's fgColor FFFF0000 is the
  // 0x0000FF at the end. A solid fill has its one colour, also fgColor in the file, in the first
  // place.
  patterned.fill = {FillPattern::kThickDiagonalCrosshatch, 0x00FF00, 0x0000FF};
  patterned.left = {BorderLine::kThin, kAutomaticColor};
  patterned.right = {BorderLine::kMediumDashDot, 0xFF0000};
  // A line without a <color> gets the automatic colour, just like the left one with auto="1".
  patterned.bottom = {BorderLine::kDouble, kAutomaticColor};
  patterned.horizontal = HorizontalAlignment::kCenter;
  patterned.wrap = true;
  // Values above 90 turn clockwise by the excess, so 120 is 30 degrees clockwise.
  patterned.rotation = 120;
  formats.Assign({0, 0}, formats.Intern(dated).value());
  // B1 has no value but keeps its format, as formats are held apart from the cells.
  formats.Assign({0, 1}, formats.Intern(filled).value());
  formats.Assign({0, 2}, formats.Intern(patterned).value());
  EXPECT_EQ(FormatDifference(read, expected), "");
  // The four are A1, C1, D1 and E1.
  EXPECT_EQ(read.sheets[0].cells.size(), 4u) << "the formatted cell without a value is no cell";
}

class XlsxRefused : public ::testing::TestWithParam<DamageCase> {};

TEST_P(XlsxRefused, WithTheCauseAndNoWorkbook) { ExpectRefused(openxml::ReadXlsxWorkbook, GetParam()); }

// Bytes that are no ZIP archive, or an archive without a workbook, give kNotAWorkbook; a cell
// outside the grid gives kTooBig; contradictions inside a workbook give kDamaged. A ZIP's
// directory stands at its end, so half a file cannot be opened. A65537 and IW1 are the first row
// and column too many, as IV is column 256. The style cases have no rows, so a bad style is
// refused even when no cell uses it, and the bad <xf> stands second because format 0 is the
// default whatever it says.
const DamageCase kDamageCases[] = {
    {"NotAZipFile", [] { return Bytes("a,b\r\n"); }, OpenError::kNotAWorkbook, "not an .xlsx workbook"},
    {"CutShort", [] { auto file = PackageOf(""); file.resize(file.size() / 2); return file; }, OpenError::kNotAWorkbook,
     "not an .xlsx workbook"},
    {"ZipWithoutWorkbook", [] { return ZipOf({{"readme.txt", "hello"}}); }, OpenError::kNotAWorkbook, "without a workbook"},
    {"SheetNotWellFormed", [] { return PackageOf("<row><c r=\"A1\"><v>1</v></row>"); }, OpenError::kDamaged,
     "not well-formed"},
    {"RowBeyondTheSheet", [] { return PackageOf("<row><c r=\"A65537\"><v>1</v></c></row>"); }, OpenError::kTooBig,
     "beyond the 65,536 rows"},
    {"ColumnBeyondTheSheet", [] { return PackageOf("<row><c r=\"IW1\"><v>1</v></c></row>"); }, OpenError::kTooBig,
     "256 columns"},
    {"MissingSharedString", [] { return PackageOf("<row><c r=\"A1\" t=\"s\"><v>3</v></c></row>"); }, OpenError::kDamaged,
     "shared string that does not exist"},
    {"NotANumber", [] { return PackageOf("<row><c r=\"A1\"><v>one</v></c></row>"); }, OpenError::kDamaged, "no number"},
    {"NotACellName", [] { return PackageOf("<row><c r=\"1A\"><v>1</v></c></row>"); }, OpenError::kDamaged, "no cell name"},
    {"SheetPartMissing", [] { return PackageOf("", "", [](auto& parts) { parts.erase("xl/worksheets/sheet1.xml"); }); },
     OpenError::kDamaged, "is missing"},
    {"UnknownFillPattern",
     [] { return StyledPackageOf("", "<fills><fill><patternFill patternType=\"stripes\"/></fill></fills>"); },
     OpenError::kDamaged, "unknown fill pattern \"stripes\""},
    {"UnknownBorderLine",
     [] { return StyledPackageOf("", "<borders><border><left style=\"wavy\"/></border></borders>"); },
     OpenError::kDamaged, "unknown border line"},
    {"UnknownAlignment",
     [] { return StyledPackageOf("", "<cellXfs><xf/><xf><alignment vertical=\"middle\"/></xf></cellXfs>"); },
     OpenError::kDamaged, "unknown vertical alignment \"middle\""},
    {"UnknownRotation",
     [] { return StyledPackageOf("", "<cellXfs><xf/><xf><alignment textRotation=\"200\"/></xf></cellXfs>"); },
     OpenError::kDamaged, "unknown text rotation 200"},
    {"DocumentType",
     [] {
       return PackageOf("", "", [](auto& parts) {
         // The part is otherwise well-formed and the entity is defined, so the declaration alone
         // is the cause of the refusal.
         parts["xl/worksheets/sheet1.xml"] = std::string("<!DOCTYPE worksheet [<!ENTITY e \"expanded\">]><worksheet xmlns=\"") +
                                             kMain + "\"><sheetData><row><c r=\"A1\" t=\"inlineStr\"><is><t>&e;</t></is></c>"
                                             "</row></sheetData></worksheet>";
       });
     },
     OpenError::kDamaged, "sheet1.xml declares a document type"},
    {"StylesNotWellFormed", [] { return StyledPackageOf("", "<fonts><font></fonts>"); }, OpenError::kDamaged,
     "styles.xml is not well-formed"},
    {"SheetNamesTwice",
     [] {
       return PackageOf("", "", [](auto& parts) {
         // "S" and "s" differ only in case and still count as one name. Both point to the same
         // existing sheet part, so a missing part cannot be the cause.
         parts["xl/workbook.xml"] = std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRelationshipTypes +
                                    "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"
                                    "<sheet name=\"s\" sheetId=\"2\" r:id=\"rId1\"/></sheets></workbook>";
       });
     },
     OpenError::kDamaged, "same name"},
};

INSTANTIATE_TEST_SUITE_P(Packages, XlsxRefused, ::testing::ValuesIn(kDamageCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace xls::testing
