// The Excel 97 reader: what the writer writes reads back cell for cell; the records other
// writers use read as the application reads them; damaged files give an error and no workbook.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "biff_records.h"
#include "compound_file.h"
#include "little_endian.h"
#include "reader_cases.h"
#include "workbook_samples.h"
#include "xls/open_workbook.h"
#include "xls/palette.h"
#include "xls/save_workbook.h"
#include "xls_test_support.h"

namespace xls::testing {
namespace {

// Many sheets, and enough distinct texts of both widths that the shared string table goes on
// in CONTINUE records with strings split across them.
WorkbookData ManySheetsWorkbook() {
  WorkbookData workbook;
  for (int s = 0; s < 60; ++s) {
    SheetData& sheet = workbook.sheets.emplace_back();
    std::string name = "S" + std::to_string(s);
    // Widens each character to one UTF-16 unit, which is right because the name is plain ASCII.
    sheet.name.assign(name.begin(), name.end());
    for (int i = 0; i < 200; ++i) {
      std::uint16_t row = static_cast<std::uint16_t>(i);
      // The last argument runs from 1 to 97 and starts over. As 97 is odd, both starting
      // characters meet every length, which makes 194 combinations spread over 12000 cells, so the
      // table also has to handle many repeats.
      sheet.cells[{row, 0}] = Cycle(i % 2 ? u'\u4E00' : u'a', 20, static_cast<std::size_t>(1 + (s * 200 + i) % 97));
      // Quarters up to 2999.75 are exact in binary, so the value read back must be equal, not just
      // close.
      sheet.cells[{row, 1}] = (s * 200 + i) * 0.25;
    }
  }
  return workbook;
}

struct WrittenCase {
  const char* name;
  // A function rather than a workbook, so that the large ones are built when their test runs and
  // not while the cases are being registered.
  std::function<WorkbookData()> make;
};

void PrintTo(const WrittenCase& c, std::ostream* os) { *os << c.name; }

class ReadsWhatWriterWrote : public ::testing::TestWithParam<WrittenCase> {};

// Saves, reopens and compares twice, cells and formats apart, so a failure tells which half was
// lost. Both asserts stop early because a failed save or open leaves nothing worth comparing.
TEST_P(ReadsWhatWriterWrote, CellForCellAndFormatForFormat) {
  ScratchFolder folder;
  WorkbookData written = GetParam().make();
  ASSERT_TRUE(SaveWorkbook(written, folder / "book.xls").ok());
  WorkbookData read;
  OpenResult result = OpenWorkbook(folder / "book.xls", read);
  ASSERT_TRUE(result.ok()) << result.message;
  EXPECT_EQ(CellDifference(read, written), "");
  EXPECT_EQ(FormatDifference(read, written), "");
}

INSTANTIATE_TEST_SUITE_P(Workbooks, ReadsWhatWriterWrote,
                         ::testing::Values(WrittenCase{"Mixed", MixedWorkbook}, WrittenCase{"FullHeight", FullHeightWorkbook},
                                           WrittenCase{"EveryFormat", EveryFormatWorkbook},
                                           WrittenCase{"ManySheets", ManySheetsWorkbook}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// --- Streams made record by record, as other writers write them.

using RecordWriter = std::function<void(ByteBuffer&)>;

// The length of a record is known only after `fields` has written the body, so EndRecord gets the
// start position to complete the header. The body is taken as it comes, which lets the damage
// cases write records that are too short.
void Record(ByteBuffer& out, RecordType type, const RecordWriter& fields) {
  std::size_t start = BeginRecord(out, type);
  fields(out);
  EndRecord(out, start);
}

// The six bytes that cell records for a single cell begin with. The column isn't checked, and
// ColumnBeyondIV relies on that to write column 256.
void CellHeader(ByteBuffer& out, std::uint16_t row, std::uint16_t column) {
  out.U16(row);
  out.U16(column);
  out.U16(kCellXf);
}

// An XLUnicodeString of 8-bit characters.
void NarrowString(ByteBuffer& out, std::string_view text) {
  // "rich" becomes 04 00, then the option byte 00 for 8-bit characters, then 72 69 63 68.
  out.U16(static_cast<std::uint16_t>(text.size()));
  out.U8(0);
  for (char c : text) out.U8(static_cast<std::uint8_t>(c));
}

// Globals (BOF, `globals`, one BOUNDSHEET "S", EOF), then the worksheet: BOF, `cells`, EOF.
std::vector<std::uint8_t> StreamOf(const RecordWriter& cells, const RecordWriter& globals = [](ByteBuffer&) {}) {
  ByteBuffer out;
  WriteBof(out, SubstreamKind::kWorkbookGlobals);
  globals(out);
  // BOUNDSHEET holds the stream position of its worksheet's BOF, which isn't known until the
  // globals are complete. The call returns where that field lies, and it is patched once the EOF
  // is written.
  std::size_t position = WriteBoundSheet(out, u"S");
  WriteEof(out);
  out.PatchU32(position, static_cast<std::uint32_t>(out.size()));
  WriteBof(out, SubstreamKind::kWorksheet);
  cells(out);
  WriteEof(out);
  return {out.bytes().begin(), out.bytes().end()};
}

// Wraps a stream in a compound file. The name is a parameter because the reader looks the stream
// up by it: the damage cases pass "Book" and "Other" to be refused.
std::vector<std::uint8_t> FileOf(std::span<const std::uint8_t> stream, std::u16string_view name = u"Workbook") {
  const StreamSource streams[] = {{name, {stream}, true}};
  CompoundFile file(streams);
  std::vector<std::uint8_t> bytes;
  for (Bytes piece : file.Pieces()) bytes.insert(bytes.end(), piece.begin(), piece.end());
  return bytes;
}

std::vector<std::uint8_t> CellsFile(const RecordWriter& cells, const RecordWriter& globals = [](ByteBuffer&) {}) {
  return FileOf(StreamOf(cells, globals));
}

// An RK packs a number into 32 bits and uses the lowest two as flags: 0x02 for an integer, 0x01
// for a value to be divided by 100. That leaves 30 bits for a signed integer. 12345 becomes 12345
// * 4 + 2 = 49382, and with 0x01 added it reads as 123.45.
std::uint32_t RkOfInteger(std::int32_t value) { return static_cast<std::uint32_t>(value) << 2 | 0x02; }
// Without the integer flag, an RK holds the top 30 bits of a double. The bytes are laid out lowest
// first, so the upper half starts at `bits + 4`; -2.5 gives 0xC0040000. Only values whose lower 34
// bits are zero come through, as the rest is dropped and the last two bits must be free for the
// flags.
std::uint32_t RkOfDouble(double value) {
  std::uint8_t bits[8];
  std::uint64_t raw;
  std::memcpy(&raw, &value, sizeof raw);
  for (int i = 0; i < 8; ++i) bits[i] = static_cast<std::uint8_t>(raw >> (8 * i));
  return LoadU32(bits + 4);
}

struct RecordCase {
  const char* name;
  RecordWriter cells;
  std::map<CellRef, CellValue> expected;
  // Goes between the BOF of the globals and the BOUNDSHEET. The default writes nothing, for cases
  // that need no strings or styles.
  RecordWriter globals = [](ByteBuffer&) {};
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class ReadsRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(ReadsRecords, AsTheApplicationDoes) {
  ExpectOneSheet(ReadWorkbook, FileOf(StreamOf(GetParam().cells, GetParam().globals)), GetParam().expected);
}

// A shared string table of "ab" (8-bit, split after "a" into a CONTINUE whose option byte makes
// the rest 16-bit), then "中x" with rich-text runs and phonetic data that cross into a third
// record.
void SplitSharedStrings(ByteBuffer& out) {
  Record(out, RecordType::kSST, [](ByteBuffer& r) {
    // The first count is of cells that use the table, the second of distinct strings; here both
    // are 2.
    r.U32(2);
    r.U32(2);
    r.U16(2);
    r.U8(0);
    r.U8('a');
  });
  Record(out, RecordType::kContinue, [](ByteBuffer& r) {
    // A break among the characters makes the next record start with a new option byte, which holds
    // for the rest of that string. A reader that kept the old width would take the two bytes of
    // "b" for two characters.
    r.U8(1);
    r.U16(u'b');
    r.U16(2);
    // 0x01 for wide, 0x04 for phonetic and 0x08 for runs. The run count and phonetic size then
    // come before the characters, while the data they count comes after them, at four bytes a run.
    r.U8(0x0D);   // wide, runs, phonetic
    r.U16(1);     // one run
    r.U32(6);     // six bytes of phonetic data
    r.U16(0x4E2D);
    r.U16(u'x');
    r.U32(0);     // the run
    r.U16(0xAAAA);
  });
  // The last four of the six phonetic bytes. This break isn't among characters, so no option byte
  // follows the header, and a reader expecting one here would lose its place.
  Record(out, RecordType::kContinue, [](ByteBuffer& r) { r.U32(0xBBBBBBBB); });
}

const RecordCase kRecordCases[] = {
    {"RkIntegerHundredthsAndDouble",
     [](ByteBuffer& out) {
       Record(out, RecordType::kRK, [](ByteBuffer& r) { CellHeader(r, 0, 0), r.U32(RkOfInteger(-123)); });
       Record(out, RecordType::kRK, [](ByteBuffer& r) { CellHeader(r, 0, 1), r.U32(RkOfInteger(12345) | 0x01); });
       Record(out, RecordType::kRK, [](ByteBuffer& r) { CellHeader(r, 0, 2), r.U32(RkOfDouble(-2.5)); });
       // The flag for hundredths applies to doubles too, so 1.0 reads as 0.01.
       Record(out, RecordType::kRK, [](ByteBuffer& r) { CellHeader(r, 0, 3), r.U32(RkOfDouble(1.0) | 0x01); });
     },
     {{{0, 0}, -123.0}, {{0, 1}, 123.45}, {{0, 2}, -2.5}, {{0, 3}, 0.01}}},
    {"MulRkAcrossColumns",
     [](ByteBuffer& out) {
       // The record names its first and last column and gives an XF and an RK for each cell
       // between. It holds no count: 24 bytes less the 6 for row and columns, at 6 a cell, make 3
       // cells. The last one lands in IV, the final column.
       Record(out, RecordType::kMulRk, [](ByteBuffer& r) {
         r.U16(5);
         r.U16(253);
         for (std::int32_t v : {7, 8, 9}) r.U16(kCellXf), r.U32(RkOfInteger(v));
         r.U16(255);
       });
     },
     {{{5, 253}, 7.0}, {{5, 254}, 8.0}, {{5, 255}, 9.0}}},
    {"LabelRStringAndNumber",
     [](ByteBuffer& out) {
       Record(out, RecordType::kLabel, [](ByteBuffer& r) { CellHeader(r, 1, 0), NarrowString(r, "label"); });
       Record(out, RecordType::kRString, [](ByteBuffer& r) {
         // The text is laid out as in LABEL, then come a count and one formatting run, which must
         // not end up in the cell's text.
         CellHeader(r, 1, 1), NarrowString(r, "rich");
         r.U16(1), r.U16(0), r.U16(0);
       });
       Record(out, RecordType::kNumber, [](ByteBuffer& r) { CellHeader(r, 1, 2), r.F64(1e300); });
     },
     {{{1, 0}, u"label"}, {{1, 1}, u"rich"}, {{1, 2}, 1e300}}},
    {"LabelGoingOnInContinueWide",
     [](ByteBuffer& out) {
       Record(out, RecordType::kLabel, [](ByteBuffer& r) {
         CellHeader(r, 0, 0);
         // Announces three characters and holds one. The other two come from the CONTINUE, whose
         // own option byte makes them wide.
         r.U16(3), r.U8(0), r.U8('a');
       });
       Record(out, RecordType::kContinue, [](ByteBuffer& r) { r.U8(1), r.U16(0x20AC), r.U16(0x4E2D); });
     },
     {{{0, 0}, u"a\u20AC\u4E2D"}}},
    {"SharedStringsSplitAcrossContinue",
     [](ByteBuffer& out) {
       // The cells use the strings in the opposite order to the table, so a reader that handed
       // them out in turn would fail.
       Record(out, RecordType::kLabelSst, [](ByteBuffer& r) { CellHeader(r, 0, 0), r.U32(1); });
       Record(out, RecordType::kLabelSst, [](ByteBuffer& r) { CellHeader(r, 0, 1), r.U32(0); });
     },
     {{{0, 0}, u"\u4E2Dx"}, {{0, 1}, u"ab"}},
     SplitSharedStrings},
    {"BoolErrBooleansAndErrors",
     [](ByteBuffer& out) {
       // The first byte is the value and the second tells whether it is an error code (1) or a
       // boolean (0). Code 0x07 is #DIV/0!.
       Record(out, RecordType::kBoolErr, [](ByteBuffer& r) { CellHeader(r, 0, 0), r.U8(1), r.U8(0); });
       Record(out, RecordType::kBoolErr, [](ByteBuffer& r) { CellHeader(r, 0, 1), r.U8(0), r.U8(0); });
       Record(out, RecordType::kBoolErr, [](ByteBuffer& r) { CellHeader(r, 0, 2), r.U8(0x07), r.U8(1); });
     },
     {{{0, 0}, true}, {{0, 1}, false}, {{0, 2}, CellError::kDiv0}}},
    {"FormulaCachedResults",
     [](ByteBuffer& out) {
       // Each call writes a whole FORMULA record. The eight result bytes are either a double or,
       // when the last two are FF FF, a tagged value: the first byte gives the kind (0 text, 1
       // boolean, 2 error, 3 empty text) and the third the boolean or error code.
       auto formula = [&](std::uint16_t column, std::array<std::uint8_t, 8> result) {
         Record(out, RecordType::kFormula, [&](ByteBuffer& r) {
           CellHeader(r, 2, column);
           for (std::uint8_t b : result) r.U8(b);
           r.U16(0), r.U32(0);
           r.U16(3), r.U8(0x1E), r.U16(1);  // the formula =1
         });
       };
       formula(0, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F});            // 1.5
       formula(1, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF});            // text, in STRING
       // The text of a formula follows in its own STRING record, not always directly. The reader
       // has to remember which cell is waiting for it while it passes over the record between.
       Record(out, static_cast<RecordType>(0x04BC), [](ByteBuffer& r) { r.Zeros(10); });  // SHRFMLA between
       Record(out, RecordType::kString, [](ByteBuffer& r) { NarrowString(r, "result"); });
       formula(2, {1, 0, 1, 0, 0, 0, 0xFF, 0xFF});  // TRUE
       formula(3, {2, 0, 0x07, 0, 0, 0, 0xFF, 0xFF});  // #DIV/0!
       formula(4, {3, 0, 0, 0, 0, 0, 0xFF, 0xFF});  // empty text
     },
     {{{2, 0}, 1.5}, {{2, 1}, u"result"}, {{2, 2}, true}, {{2, 3}, CellError::kDiv0}, {{2, 4}, u""}}},
    {"BlanksUnknownRecordsAndEmbeddedChartsSkipped",
     [](ByteBuffer& out) {
       Record(out, RecordType::kBlank, [](ByteBuffer& r) { CellHeader(r, 0, 0); });
       Record(out, RecordType::kMulBlank, [](ByteBuffer& r) { r.U16(0), r.U16(1), r.U16(kCellXf), r.U16(kCellXf), r.U16(2); });
       Record(out, static_cast<RecordType>(0x7777), [](ByteBuffer& r) { r.Zeros(30); });
       // An embedded substream has its own BOF and EOF. Its number at J10 must not reach the
       // sheet, and its EOF must not end the sheet, or the number at D1 after it would be lost.
       WriteBof(out, SubstreamKind::kWorksheet);
       Record(out, RecordType::kNumber, [](ByteBuffer& r) { CellHeader(r, 9, 9), r.F64(9); });
       WriteEof(out);
       Record(out, RecordType::kNumber, [](ByteBuffer& r) { CellHeader(r, 0, 3), r.F64(3); });
     },
     {{{0, 3}, 3.0}}},
    {"LaterRecordForTheSameCellWins",
     [](ByteBuffer& out) {
       Record(out, RecordType::kNumber, [](ByteBuffer& r) { CellHeader(r, 4, 4), r.F64(1); });
       Record(out, RecordType::kLabel, [](ByteBuffer& r) { CellHeader(r, 4, 4), NarrowString(r, "second"); });
     },
     {{{4, 4}, u"second"}}},
};

INSTANTIATE_TEST_SUITE_P(OtherWriters, ReadsRecords, ::testing::ValuesIn(kRecordCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// --- Formats as other writers list them.

// An XF's 20 bytes: font, number format, a locked cell XF under the Normal style, alignment,
// no rotation or indent, borders, fill.
void RawXf(ByteBuffer& out, std::uint16_t font, std::uint16_t number_format, std::uint8_t alignment,
           std::uint32_t borders, std::uint32_t more_borders, std::uint16_t fill_colors) {
  Record(out, RecordType::kXF, [&](ByteBuffer& r) {
    // In the alignment byte the low three bits are horizontal, 0x08 is wrap and the next three
    // bits up are vertical, so 0x20 alone means bottom. `borders` has four bits each for the left,
    // right, top and bottom lines, then seven each for the left and right colours. The fill
    // pattern sits in `more_borders` from bit 26, and `fill_colors` holds the foreground in its
    // low seven bits and the background in the next seven.
    r.U16(font), r.U16(number_format), r.U16(0x0001), r.U8(alignment), r.U8(0), r.U8(0), r.U8(0);
    r.U32(borders), r.U32(more_borders), r.U16(fill_colors);
  });
}

// FONT: height, attributes, colour number, weight, no escapement, underline, family, character
// set, reserved, an 8-bit name.
void RawFont(ByteBuffer& out, std::uint16_t height, std::uint16_t attributes, std::uint16_t color, std::uint16_t weight,
             std::uint8_t underline, std::string_view name) {
  Record(out, RecordType::kFont, [&](ByteBuffer& r) {
    r.U16(height), r.U16(attributes), r.U16(color), r.U16(weight), r.U16(0), r.U8(underline), r.U8(0), r.U8(0), r.U8(0);
    // A font's name has a one-byte length before its option byte, unlike the two-byte length
    // NarrowString writes, so that helper can't serve here.
    r.U8(static_cast<std::uint8_t>(name.size())), r.U8(0);
    for (char c : name) r.U8(static_cast<std::uint8_t>(c));
  });
}

// Four default fonts, then font 5 (FONT records skip number 4): Times New Roman, 12 points,
// semi-bold 600 as not bold, italic, single underline, colour 10, which the PALETTE makes
// 0x123456; the number format 164; XF 16 with font 5 and the built-in date 14, which has no
// FORMAT record; XF 17 solid in fixed colour 1 (white) under number format 164; XF 18 with
// borders in colours 10 and 64 (the window's text colour: automatic), centred, wrapped; XF 19
// naming a font the file lacks.
void OtherWritersStyles(ByteBuffer& out) {
  for (int i = 0; i < 4; ++i) RawFont(out, 200, 0, 0x7FFF, 400, 0, "Arial");
  RawFont(out, 240, 0x0002, 10, 600, 1, "Times New Roman");
  Record(out, RecordType::kFormat, [](ByteBuffer& r) { r.U16(164), NarrowString(r, "0.000"); });
  // XF records are numbered by their order alone. These sixteen take 0 to 15, so the four after
  // them become 16 to 19, the numbers the cells use.
  for (int i = 0; i < 16; ++i) RawXf(out, 0, 0, 0x20, 0, 0, 64 | 65 << 7);
  RawXf(out, 5, 14, 0x20, 0, 0, 64 | 65 << 7);
  RawXf(out, 0, 164, 0x20, 0, 1u << 26, 1 | 65 << 7);
  RawXf(out, 0, 0, 0x08 | 0x02 | 0x20, 0x1 | 0x4 << 4 | 10u << 16 | 64u << 23, 0, 64 | 65 << 7);
  RawXf(out, 9, 0, 0x20, 0, 0, 64 | 65 << 7);
  // The palette comes after the fonts and XFs that use it, so a reader can't settle their colours
  // as it meets them.
  Record(out, RecordType::kPalette, [](ByteBuffer& r) {
    r.U16(56);
    for (std::size_t i = 0; i < 56; ++i) {
      // Colour numbers 0 to 7 are fixed and the palette starts at 8, so entry 2 is colour 10. Rgb
      // keeps red in its lowest byte: 0x563412 is written as 12 34 56.
      Rgb color = i == 2 ? 0x563412 : kDefaultPalette[i];
      r.U8(color & 0xFF), r.U8(color >> 8 & 0xFF), r.U8(color >> 16 & 0xFF), r.U8(0);
    }
  });
}

TEST(ReadsFormats, AsOtherWritersListThem) {
  // Takes the XF as an argument, which CellHeader doesn't. A BLANK ends after these three fields,
  // and a NUMBER needs its value as well.
  auto cell = [](ByteBuffer& out, RecordType type, std::uint16_t column, std::uint16_t xf) {
    Record(out, type, [&](ByteBuffer& r) {
      r.U16(0), r.U16(column), r.U16(xf);
      if (type == RecordType::kNumber) r.F64(1);
    });
  };
  std::vector<std::uint8_t> file = CellsFile(
      [&](ByteBuffer& out) {
        cell(out, RecordType::kNumber, 0, 16);
        cell(out, RecordType::kBlank, 1, 17);
        Record(out, RecordType::kMulBlank, [](ByteBuffer& r) { r.U16(0), r.U16(2), r.U16(18), r.U16(19), r.U16(3); });
        cell(out, RecordType::kNumber, 4, 300);  // an XF the file lacks
      },
      OtherWritersStyles);
  WorkbookData read;
  OpenResult result = ReadWorkbook(file, read);
  ASSERT_TRUE(result.ok()) << result.message;
  // Holds no cells, because only formats are compared. Columns D and E get no format here: XF 19
  // and the missing XF 300 are both expected to read as the default.
  WorkbookData expected{{SheetData{u"S", {}}}, {}};
  SheetFormats& formats = expected.sheets[0].formats;
  CellFormat dated;
  dated.font = {u"Times New Roman", 240, false, true, Underline::kSingle, 0x563412};
  dated.number_format = u"m/d/yyyy";
  CellFormat filled;
  filled.fill = {FillPattern::kSolid, 0xFFFFFF};
  filled.number_format = u"0.000";
  CellFormat bordered;
  bordered.left = {BorderLine::kThin, 0x563412};
  bordered.right = {BorderLine::kDotted, kAutomaticColor};
  bordered.horizontal = HorizontalAlignment::kCenter;
  bordered.wrap = true;
  bordered.vertical = VerticalAlignment::kBottom;
  formats.Assign({0, 0}, formats.Intern(dated).value());
  formats.Assign({0, 1}, formats.Intern(filled).value());
  formats.Assign({0, 2}, formats.Intern(bordered).value());
  EXPECT_EQ(FormatDifference(read, expected), "");
  // The default and the three formats assigned above make four.
  EXPECT_EQ(read.sheets[0].formats.size(), 4u) << "XF 19 has the default format, which is no new entry";
}

// --- Files that are not workbooks, or are damaged.

std::vector<std::uint8_t> PlainFile() {
  // A valid file with the number 1 in A1. The cases that damage the container change its bytes, so
  // the workbook inside gives no other cause for refusal.
  return FileOf(StreamOf([](ByteBuffer& out) { Record(out, RecordType::kNumber, [](ByteBuffer& r) { CellHeader(r, 0, 0), r.F64(1); }); }));
}

// The FAT entry of sector `sector` in a file our writer made (one FAT sector, the last).
void SetFatEntry(std::vector<std::uint8_t>& file, std::uint32_t sector, std::uint32_t value) {
  // The header holds the number of the first FAT sector at byte 76. Sector n starts at (n + 1) *
  // 512, as the header takes the first 512 bytes. Each entry has four bytes and names the next
  // sector of a chain, so setting entry 3 to 1 sends the chain back to where it has been.
  std::size_t fat = (std::size_t{LoadU32(file.data() + 76)} + 1) * 512;
  for (int i = 0; i < 4; ++i) file[fat + 4 * sector + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

class RefusesDamaged : public ::testing::TestWithParam<DamageCase> {};

TEST_P(RefusesDamaged, WithTheCauseAndNoWorkbook) { ExpectRefused(ReadWorkbook, GetParam()); }

const DamageCase kDamageCases[] = {
    {"Empty", [] { return std::vector<std::uint8_t>(); }, OpenError::kNotAWorkbook, "not an Excel workbook"},
    {"Text", [] { std::string t = "a,b\n1,2\n"; return std::vector<std::uint8_t>(t.begin(), t.end()); },
     OpenError::kNotAWorkbook, "not an Excel workbook"},
    {"UnknownContainerVersion", [] { auto f = PlainFile(); f[26] = 7; return f; }, OpenError::kDamaged, "version 7"},
    {"CutShort", [] { auto f = PlainFile(); f.resize(1536); return f; }, OpenError::kDamaged, "damaged"},
    {"ChainLoop", [] { auto f = PlainFile(); SetFatEntry(f, 3, 1); return f; }, OpenError::kDamaged, "loop"},
    {"ChainOutsideTheFile", [] { auto f = PlainFile(); SetFatEntry(f, 2, 900000); return f; }, OpenError::kDamaged,
     "outside the file"},
    {"FatLargerThanFile", [] { auto f = PlainFile(); f[44] = 0xFF, f[45] = 0xFF; return f; }, OpenError::kDamaged, "FAT"},
    {"NoWorkbookStream", [] { auto s = StreamOf([](ByteBuffer&) {}); return FileOf(s, u"Other"); },
     OpenError::kNotAWorkbook, "without a workbook stream"},
    {"Excel95BookStream", [] { auto s = StreamOf([](ByteBuffer&) {}); return FileOf(s, u"Book"); },
     OpenError::kUnsupported, "Excel 5.0/95"},
    {"Biff5Bof", [] { auto s = StreamOf([](ByteBuffer&) {}); s[5] = 0x05; return FileOf(s); }, OpenError::kUnsupported,
     "Excel 5.0/95"},
    {"Encrypted",
     [] { return CellsFile([](ByteBuffer&) {}, [](ByteBuffer& out) { Record(out, RecordType::kFilePass, [](ByteBuffer& r) { r.Zeros(6); }); }); },
     OpenError::kUnsupported, "encrypted"},
    {"RecordPastTheEnd", [] { auto s = StreamOf([](ByteBuffer&) {}); s.back() = 0xFF; return FileOf(s); },
     OpenError::kDamaged, "runs past the end"},
    {"SheetBeyondTheStream",
     [] {
       // These offsets hold only while no global record stands before the BOUNDSHEET. Its position
       // field starts at 20 + 4 = 24, and three bytes of FF make it at least 16777215, far past
       // this short stream.
       auto s = StreamOf([](ByteBuffer&) {});
       // The BOUNDSHEET's position, right after the globals' BOF (20 bytes) and its header.
       s[24] = 0xFF, s[25] = 0xFF, s[26] = 0xFF;
       return FileOf(s);
     },
     OpenError::kDamaged, "beyond the end"},
    {"MissingSharedString",
     [] { return CellsFile([](ByteBuffer& out) { Record(out, RecordType::kLabelSst, [](ByteBuffer& r) { CellHeader(r, 0, 0), r.U32(0); }); }); },
     OpenError::kDamaged, "shared string that does not exist"},
    {"UnknownErrorCode",
     [] { return CellsFile([](ByteBuffer& out) { Record(out, RecordType::kBoolErr, [](ByteBuffer& r) { CellHeader(r, 0, 0), r.U8(0x08), r.U8(1); }); }); },
     OpenError::kDamaged, "error value of no known kind"},
    {"ColumnBeyondIV",
     [] { return CellsFile([](ByteBuffer& out) { Record(out, RecordType::kNumber, [](ByteBuffer& r) { CellHeader(r, 0, 256), r.F64(1); }); }); },
     OpenError::kDamaged, "beyond column IV"},
    {"ShortRecord",
     [] { return CellsFile([](ByteBuffer& out) { Record(out, RecordType::kNumber, [](ByteBuffer& r) { CellHeader(r, 0, 0), r.U32(0); }); }); },
     OpenError::kDamaged, "shorter than its fields"},
    {"NumberNotFinite",
     [] {
       return CellsFile([](ByteBuffer& out) {
         Record(out, RecordType::kNumber, [](ByteBuffer& r) { CellHeader(r, 0, 0), r.F64(std::numeric_limits<double>::infinity()); });
       });
     },
     OpenError::kDamaged, "not finite"},
    {"StringPastItsRecord",
     [] { return CellsFile([](ByteBuffer& out) { Record(out, RecordType::kLabel, [](ByteBuffer& r) { CellHeader(r, 0, 0), r.U16(9), r.U8(0); }); }); },
     OpenError::kDamaged, "string runs past"},
    {"NoEof",
     [] { auto s = StreamOf([](ByteBuffer&) {}); s.resize(s.size() - 4); return FileOf(s); }, OpenError::kDamaged, "no EOF"},
    {"UnknownVerticalAlignment",
     [] { return CellsFile([](ByteBuffer&) {}, [](ByteBuffer& out) { RawXf(out, 0, 0, 0x50, 0, 0, 0); }); },
     OpenError::kDamaged, "cell format (XF) 0 has an unknown alignment"},
    {"UnknownFillPattern",
     [] { return CellsFile([](ByteBuffer&) {}, [](ByteBuffer& out) { RawXf(out, 0, 0, 0x20, 0, 19u << 26, 0); }); },
     OpenError::kDamaged, "unknown fill pattern"},
    {"UnknownBorderLine",
     [] { return CellsFile([](ByteBuffer&) {}, [](ByteBuffer& out) { RawXf(out, 0, 0, 0x20, 14u << 12, 0, 0); }); },
     OpenError::kDamaged, "unknown border line"},
    {"UnknownUnderline",
     [] { return CellsFile([](ByteBuffer&) {}, [](ByteBuffer& out) { RawFont(out, 200, 0, 0, 400, 3, "Arial"); }); },
     OpenError::kDamaged, "unknown underline 3"},
    {"PaletteOfTooManyColours",
     [] { return CellsFile([](ByteBuffer&) {}, [](ByteBuffer& out) { Record(out, RecordType::kPalette, [](ByteBuffer& r) { r.U16(57), r.Zeros(57 * 4); }); }); },
     OpenError::kDamaged, "more than 56 colours"},
    {"SameSheetNameTwice",
     [] {
       // Built by hand because StreamOf writes just one BOUNDSHEET. Both entries point at the same
       // empty worksheet, so the positions are valid and the names, equal but for case, are the
       // only cause left.
       ByteBuffer out;
       WriteBof(out, SubstreamKind::kWorkbookGlobals);
       std::size_t first = WriteBoundSheet(out, u"Same");
       std::size_t second = WriteBoundSheet(out, u"SAME");
       WriteEof(out);
       out.PatchU32(first, static_cast<std::uint32_t>(out.size()));
       out.PatchU32(second, static_cast<std::uint32_t>(out.size()));
       WriteBof(out, SubstreamKind::kWorksheet);
       WriteEof(out);
       return FileOf(out.bytes());
     },
     OpenError::kDamaged, "same name"},
};

INSTANTIATE_TEST_SUITE_P(Files, RefusesDamaged, ::testing::ValuesIn(kDamageCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(OpenWorkbookFile, NamesTheFileAndTheCause) {
  ScratchFolder folder;
  WorkbookData read;
  struct Case {
    std::filesystem::path path;
    OpenError error;
  } cases[] = {{folder / "missing.xls", OpenError::kNotFound}, {folder.path(), OpenError::kIsAFolder}};
  for (const Case& c : cases) {
    OpenResult result = OpenWorkbook(c.path, read);
    EXPECT_EQ(result.error, c.error) << result.message;
    EXPECT_NE(result.message.find(c.path.string()), std::string::npos) << result.message;
  }
  WriteFileBytes(folder / "big.xls", std::string(2000, 'x'));
  std::vector<std::uint8_t> bytes;
  // The limit is one byte below the file's 2000, so this checks the exact edge. The contents don't
  // matter, since only the size decides, and nothing may be left in `bytes` after a refusal.
  OpenResult too_big = ReadWholeFile(folder / "big.xls", bytes, 1999);
  EXPECT_EQ(too_big.error, OpenError::kTooBig) << too_big.message;
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace xls::testing
