// Each record the writer makes, byte for byte with its header: readers forgive a wrong field
// that this table does not.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "biff_records.h"
#include "shared_strings.h"
#include "xls_test_support.h"

namespace xls::testing {
namespace {

// Takes its text by value so that it can erase in place. Only the space character goes; a tab or
// line break would stay and make a comparison fail.
std::string WithoutSpaces(std::string text) {
  std::erase(text, ' ');
  return text;
}

// Hex of the text's bytes as they stand, without a terminator, two digits each: "0.0%" gives
// 302e3025. Meant for 8-bit texts; the 16-bit ones in the table are spelled out in hex instead.
std::string Ascii(std::string_view text) {
  return HexOf({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// A record from its type (as the file stores it, low byte first) and its data; the length
// between them is counted here.
std::string Rec(std::string_view type, const std::string& data) {
  // The spaces must go before the length is taken, since every two remaining digits count as one
  // byte. "b004" is four digits, so the length is 2 and the code page record becomes 4200 0200
  // b004.
  std::string bytes = WithoutSpaces(data);
  auto length = static_cast<std::uint16_t>(bytes.size() / 2);
  // Low byte first, as the table writes its other numbers: 112 bytes of data give 7000. The length
  // has 16 bits, so data for one call must stay below 65536 bytes.
  const std::uint8_t length_bytes[] = {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8)};
  return std::string(type) + HexOf(length_bytes) + bytes;
}

// `count` bytes of ASCII spaces.
std::string Spaces(std::size_t count) {
  // Callers pass what is left of a fixed size. The user name record holds 112 bytes: "Ada" takes 3
  // bytes of length and option plus 3 of text, hence 112 - 6, while one 16-bit character takes 3 +
  // 2, hence 112 - 5.
  std::string hex;
  for (std::size_t i = 0; i < count; ++i) hex += "20";
  return hex;
}

// Builds the expected Format record of an 8-bit code: the number as hex with its low byte first,
// the character count, a zero option byte and the text.
std::string Format(std::string_view number, std::string_view code) {
  // The high byte of the count is fixed at zero, so a code passed here must be shorter than 256
  // characters.
  const std::uint8_t length[] = {static_cast<std::uint8_t>(code.size()), 0};
  return Rec("1e04", std::string(number) + HexOf(length) + "00" + Ascii(code));
}

// One row of the table. The writer functions that need no more than the buffer are stored
// directly, the others through a lambda that supplies their arguments. The expected hex may
// contain spaces between fields, and may hold several records in a row when one call writes more
// than one.
struct Case {
  const char* what;
  std::function<void(ByteBuffer&)> write;
  std::string expected;
};

TEST(RecordBytes, EachRecordTheWriterMakes) {
  // Multi-byte numbers stand low byte first in the expected text, so 1200 is b004 and the double
  // 0.75 is 000000000000e83f. Where a case expects several records, their order is checked too, as
  // with the built-in formats, where 2a00 comes before 2900.
  const Case cases[] = {
      {"BOF of the globals", [](ByteBuffer& out) { WriteBof(out, SubstreamKind::kWorkbookGlobals); },
       Rec("0908", "0006 0500 bb0d cd07 00000000 06000000")},
      {"BOF of a worksheet", [](ByteBuffer& out) { WriteBof(out, SubstreamKind::kWorksheet); },
       Rec("0908", "0006 1000 bb0d cd07 00000000 06000000")},
      {"EOF", WriteEof, "0a000000"},
      {"a 16-bit record", [](ByteBuffer& out) { WriteShortRecord(out, RecordType::kCodePage, 1200); },
       Rec("4200", "b004")},
      {"a double record", [](ByteBuffer& out) { WriteDoubleRecord(out, RecordType::kLeftMargin, 0.75); },
       Rec("2600", "000000000000e83f")},
      {"InterfaceEnd", WriteInterfaceEnd, "e2000000"},
      {"WriteAccess, 8-bit name", [](ByteBuffer& out) { WriteWriteAccess(out, u"Ada"); },
       Rec("5c00", "0300 00" + Ascii("Ada") + Spaces(112 - 6))},
      {"WriteAccess, 16-bit name", [](ByteBuffer& out) { WriteWriteAccess(out, u"\u4E2D"); },
       Rec("5c00", "0100 01 2d4e" + Spaces(112 - 5))},
      {"RRTabId of three sheets", [](ByteBuffer& out) { WriteRrTabId(out, 3); }, Rec("3d01", "0100 0200 0300")},
      {"Window1", WriteWindow1, Rec("3d00", "0000 0000 5c3a 2823 3800 0000 0000 0100 5802")},
      {"Font, the default", [](ByteBuffer& out) { WriteFont(out, FontFormat{}); },
       Rec("3100", "c800 0000 ff7f 9001 0000 00 00 00 00 05 00" + Ascii("Arial"))},
      {"Font, 14 points, bold, italic, double underline, red",
       [](ByteBuffer& out) { WriteFont(out, {u"Courier", 280, true, true, Underline::kDouble, 255}); },
       Rec("3100", "1801 0700 0a00 bc02 0000 02 00 00 00 07 00" + Ascii("Courier"))},
      {"Font, 16-bit name, accounting underline",
       [](ByteBuffer& out) { WriteFont(out, {u"\u5B8B", 200, false, false, Underline::kSingleAccounting}); },
       Rec("3100", "c800 0400 ff7f 9001 0000 21 00 00 00 01 01 8b5b")},
      {"XF of a style", WriteStyleXf, Rec("e000", "0000 0000 f5ff 20 00 00 00 00000000 00000000 c020")},
      {"XF of cells, the default", [](ByteBuffer& out) { WriteCellXf(out, 0, 0, CellFormat{}); },
       Rec("e000", "0000 0000 0100 20 00 00 00 00000000 00000000 c020")},
      {"XF of cells: centred, wrapped, top, 45 degrees, black thin left, automatic double bottom, yellow",
       [](ByteBuffer& out) {
         // The font and number format reach the record as the indexes 5 and 164 given to the call,
         // 0500 and a400. Centre (2) and wrap (8) share one byte, 0a, in which top alignment adds
         // nothing, and 45 degrees is 2d.
         CellFormat format;
         format.font.bold = true;
         format.number_format = u"0.0%";
         format.horizontal = HorizontalAlignment::kCenter;
         format.wrap = true;
         format.vertical = VerticalAlignment::kTop;
         format.rotation = 45;
         format.left = {BorderLine::kThin, 0};
         format.bottom = {BorderLine::kDouble, kAutomaticColor};
         // Colours keep red in the lowest byte, so 0x00FFFF is yellow. The record stores a palette
         // index instead: the low seven bits of 8d20, read as 0x208d, are 13 for yellow, and the
         // next seven are 65, the automatic background.
         format.fill = {FillPattern::kSolid, 0x00FFFF};
         WriteCellXf(out, 5, 164, format);
       },
       Rec("e000", "0500 a400 0100 0a 2d 00 7c 01600800 00200004 8d20")},
      {"XF of cells: red dots on the automatic background",
       [](ByteBuffer& out) {
         CellFormat format;
         // The second member is the colour behind the pattern and the third that of the dots. In
         // 8a20, read as 0x208a, the low seven bits are 10 for red and the next seven 65 for
         // automatic. A solid fill differs: there the second member goes into the low bits.
         format.fill = {FillPattern::kGray50, kAutomaticColor, 255};
         WriteCellXf(out, 0, 0, format);
       },
       Rec("e000", "0000 0000 0100 20 00 00 40 00000000 00000008 8a20")},
      {"Format of the workbook's own", [](ByteBuffer& out) { WriteFormat(out, 164, u"0.0%"); },
       Rec("1e04", "a400 0400 00" + Ascii("0.0%"))},
      {"Format, 16-bit code", [](ByteBuffer& out) { WriteFormat(out, 165, u"#,##0 \u20AC"); },
       Rec("1e04", "a500 0700 01 2300 2c00 2300 2300 3000 2000 ac20")},
      {"Format, the built-in currency and accounting formats", WriteBuiltInFormats,
       Format("0500", R"("$"#,##0_);\("$"#,##0\))") + Format("0600", R"("$"#,##0_);[Red]\("$"#,##0\))") +
           Format("0700", R"("$"#,##0.00_);\("$"#,##0.00\))") +
           Format("0800", R"("$"#,##0.00_);[Red]\("$"#,##0.00\))") +
           Format("2a00", R"(_("$"* #,##0_);_("$"* \(#,##0\);_("$"* "-"_);_(@_))") +
           Format("2900", R"(_(* #,##0_);_(* \(#,##0\);_(* "-"_);_(@_))") +
           Format("2c00", R"(_("$"* #,##0.00_);_("$"* \(#,##0.00\);_("$"* "-"??_);_(@_))") +
           Format("2b00", R"(_(* #,##0.00_);_(* \(#,##0.00\);_(* "-"??_);_(@_))")},
      {"Style Normal", WriteNormalStyle, Rec("9302", "0080 00 ff")},
      {"BoundSheet8, 8-bit name", [](ByteBuffer& out) { WriteBoundSheet(out, u"Sheet1"); },
       Rec("8500", "00000000 00 00 06 00" + Ascii("Sheet1"))},
      {"BoundSheet8, 16-bit name", [](ByteBuffer& out) { WriteBoundSheet(out, u"\u8868"); },
       Rec("8500", "00000000 00 00 01 01 6888")},
      {"Country", WriteCountry, Rec("8c00", "0100 0100")},
      {"Index of two blocks", [](ByteBuffer& out) { WriteIndex(out, 2, 40, 2); },
       Rec("0b02", "00000000 02000000 28000000 00000000 00000000 00000000")},
      {"Guts", WriteGuts, Rec("8000", "0000 0000 0000 0000")},
      {"DefaultRowHeight", WriteDefaultRowHeight, Rec("2502", "0000 ff00")},
      {"Header", [](ByteBuffer& out) { WriteHeader(out, u"&A"); }, Rec("1400", "0200 00 2641")},
      {"Footer, 16-bit text", [](ByteBuffer& out) { WriteFooter(out, u"\u20AC"); }, Rec("1500", "0100 01 ac20")},
      {"Header of none", [](ByteBuffer& out) { WriteHeader(out, u""); }, "14000000"},
      {"Setup", [](ByteBuffer& out) { WriteSetup(out, PageSetup{}); },
       Rec("a100", "0100 6400 0100 0100 0100 0200 5802 5802 000000000000e03f 000000000000e03f 0100")},
      {"Setup of A4 landscape at 75 %, 2 pages wide, header 1/4 inch",
       [](ByteBuffer& out) {
         // Zoom and page counts have separate fields, so 75 (4b00), 2 wide and 0 tall all appear.
         // Landscape clears the bit that portrait sets: the flags are 0000 here and 0200 in the
         // default case above.
         PageSetup setup;
         setup.paperSize = 9;
         setup.orientation = PageOrientation::kLandscape;
         setup.zoom = 75;
         setup.fitWide = 2;
         setup.fitTall = 0;
         // Margins are given in points and stored in inches: 18 / 72 is 0.25, the double ending in
         // d03f. The footer margin keeps its default of half an inch.
         setup.headerMargin = 18;
         WriteSetup(out, setup);
       },
       Rec("a100", "0900 4b00 0100 0200 0000 0000 5802 5802 000000000000d03f 000000000000e03f 0100")},
      {"ColInfo of 10 characters", [](ByteBuffer& out) { WriteColInfo(out, 1, 3, 10); },
       Rec("7d00", "0100 0300 b60a 0f00 0200 0000")},
      {"ColInfo of a hidden column", [](ByteBuffer& out) { WriteColInfo(out, 7, 7, 0); },
       Rec("7d00", "0700 0700 0000 0f00 0300 0000")},
      {"MergeCells", [](ByteBuffer& out) { WriteMergeCells(out, std::vector<CellBlock>{{0, 1, 0, 2}, {4, 4, 1, 3}}); },
       Rec("e500", "0200 0000 0100 0000 0200 0400 0400 0100 0300")},
      {"Scl of 150 %", [](ByteBuffer& out) { WriteScl(out, 150); }, Rec("a000", "9600 6400")},
      {"Pane of one frozen row", [](ByteBuffer& out) { WritePane(out, {.splitRows = 1, .frozen = true}); },
       Rec("4100", "0000 0100 0100 0000 02 00")},
      {"Pane of frozen rows and columns",
       [](ByteBuffer& out) { WritePane(out, {.splitRows = 2, .splitColumns = 1, .frozen = true}); },
       Rec("4100", "0100 0200 0200 0100 00 00")},
      {"SupBook of three sheets", [](ByteBuffer& out) { WriteSupBook(out, 3); }, Rec("ae01", "0300 0104")},
      {"ExternSheet of sheets 1 and 3",
       [](ByteBuffer& out) { WriteExternSheet(out, std::vector<std::uint16_t>{0, 2}); },
       Rec("1700", "0200 0000 0000 0000 0000 0200 0200")},
      {"Print_Titles of rows 1:2",
       [](ByteBuffer& out) {
         PageSetup setup;
         // Spans count from zero and include both ends, so {0, 1} is rows 1:2. The reference
         // covers columns 0000 to ff00, the full width of a sheet, and its 11 bytes are the
         // formula length 0b00.
         setup.titleRows = LineSpan{0, 1};
         WritePrintTitles(out, 0, 0, setup);
       },
       Rec("1800", "2000 00 01 0b00 0000 0100 00000000 00 07 3b 0000 0000 0100 0000 ff00")},
      {"Print_Titles of columns A:B and row 3 of the second sheet",
       [](ByteBuffer& out) {
         PageSetup setup;
         // Columns come first in the formula although rows are set first here. Each area takes 11
         // bytes and the closing union operator 1, which makes the 23 (1700) after the leading 29;
         // with those 3 bytes the whole formula is 26, or 1a00.
         setup.titleRows = LineSpan{2, 2};
         setup.titleColumns = LineSpan{0, 1};
         WritePrintTitles(out, 1, 1, setup);
       },
       Rec("1800", "2000 00 01 1a00 0000 0200 00000000 00 07 29 1700 3b 0100 0000 ffff 0000 0100"
                   "3b 0100 0200 0200 0000 ff00 10")},
      {"_FilterDatabase of B2:D9 on the third sheet",
       [](ByteBuffer& out) { WriteFilterDatabase(out, 1, 2, CellBlock{1, 8, 1, 3}); },
       Rec("1800", "2100 00 01 0b00 0000 0300 00000000 00 0d 3b 0100 0100 0800 0100 0300")},
      {"AutoFilterInfo of three columns", [](ByteBuffer& out) { WriteAutoFilterInfo(out, CellBlock{1, 8, 1, 3}); },
       Rec("9d00", "0300")},
      {"Dimensions", [](ByteBuffer& out) { WriteDimensions(out, {1, 2}, {39, 4}); },
       Rec("0002", "01000000 28000000 0200 0500 0000")},
      {"Dimensions of an empty sheet", WriteEmptyDimensions, Rec("0002", "00000000 00000000 0000 0000 0000")},
      {"Row", [](ByteBuffer& out) { WriteRow(out, 5, 1, 3, true, nullptr); },
       Rec("0802", "0500 0100 0400 ff00 0000 0000 0001 0f00")},
      {"Row of 20 points set by hand, without cells",
       [](ByteBuffer& out) {
         // Heights are in points and stored in twentieths of a point: 20 * 20 = 400, which is
         // 9001. The null height of the plain row case gives ff00 instead, the default 255.
         // Without cells, both column fields are zero.
         RowHeight height{20, true};
         WriteRow(out, 7, 0, 0, false, &height);
       },
       Rec("0802", "0700 0000 0000 9001 0000 0000 4001 0f00")},
      {"Row hidden", [](ByteBuffer& out) {
         // A height of zero points means hidden: the flags become 6001 where a row merely set by
         // hand has 4001. The last column is stored one past the end, so a single cell in column 2
         // gives 0200 0300.
         RowHeight height{0, true};
         WriteRow(out, 7, 2, 2, true, &height);
       },
       Rec("0802", "0700 0200 0300 0000 0000 0000 6001 0f00")},
      {"Number", [](ByteBuffer& out) { WriteNumber(out, {2, 3}, 15, 1.5); },
       Rec("0302", "0200 0300 0f00 000000000000f83f")},
      {"Number -0", [](ByteBuffer& out) { WriteNumber(out, {0, 0}, 15, -0.0); },
       Rec("0302", "0000 0000 0f00 0000000000000000")},
      {"LabelSst in the last cell", [](ByteBuffer& out) { WriteLabelSst(out, {65535, 255}, 17, 70000); },
       Rec("fd00", "ffff ff00 1100 70110100")},
      {"BoolErr", [](ByteBuffer& out) { WriteBoolErr(out, {0, 0}, 15, true); }, Rec("0502", "0000 0000 0f00 01 00")},
      {"Blank", [](ByteBuffer& out) { WriteBlank(out, {4, 2}, 16); }, Rec("0102", "0400 0200 1000")},
      {"DBCell", [](ByteBuffer& out) { WriteDbCell(out, 100, std::vector<std::uint16_t>{20, 14}); },
       Rec("d700", "64000000 1400 0e00")},
      {"Window2 of the selected sheet", [](ByteBuffer& out) { WriteWindow2(out, {}, true); },
       Rec("3e02", "b606 0000 0000 4000 0000 0000 0000 00000000")},
      {"Window2 of another sheet", [](ByteBuffer& out) { WriteWindow2(out, {}, false); },
       Rec("3e02", "b600 0000 0000 4000 0000 0000 0000 00000000")},
      {"Window2 without gridlines, frozen, at 150 %",
       [](ByteBuffer& out) { WriteWindow2(out, {.gridlines = false, .splitRows = 1, .frozen = true, .zoom = 150}, true); },
       Rec("3e02", "bc07 0000 0000 4000 0000 0000 9600 00000000")},
      {"SST and ExtSST",
       [](ByteBuffer& out) {
         // The repeated "a" raises the count of references but adds no second text. The 12 in the
         // index record is the 4-byte record header plus the two 4-byte counts ahead of the first
         // text.
         SharedStrings strings(out);
         strings.Add(u"a");
         strings.Add(u"\u4E2D");
         strings.Add(u"a");
         // Has to follow the last Add, because the totals 3 and 2 and the index of the texts
         // depend on all of them.
         strings.Finish(0, out);
       },
       // Three references, two texts; one bucket, whose first text starts 12 bytes into the SST.
       Rec("fc00", "03000000 02000000 0100 00 61 0100 01 2d4e") + Rec("ff00", "0800 0c000000 0c00 0000")},
  };
  for (const Case& c : cases) {
    // Each case gets its own empty buffer, so its bytes are compared from the first header on and
    // nothing carries over from the case before.
    ByteBuffer out;
    c.write(out);
    // A mismatch does not end the loop, so one run lists every record that differs, each under its
    // case's description.
    EXPECT_EQ(HexOf(out.bytes()), WithoutSpaces(c.expected)) << c.what;
  }
}

}  // namespace
}  // namespace xls::testing
