// Files written by the workbook writer, read back by independent readers: xlrd, Apache POI and
// SheetJS (every cell's kind and value), gnumeric's ssconvert and LibreOffice (CSV), libolecf
// (the container), POI again for the document properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>

#include "property_sets.h"
#include "workbook_samples.h"
#include "workbook_stream.h"
#include "xls/save_workbook.h"
#include "xls/utf8_text.h"
#include "xls_test_support.h"

namespace xls::testing {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void SaveOrFail(const WorkbookData& workbook, const std::filesystem::path& file) {
  SaveResult result = SaveWorkbook(workbook, file);
  ASSERT_TRUE(result.ok()) << result.message;
}

constexpr Reader kCellReaders[] = {Reader::kXlrd, Reader::kPoi, Reader::kSheetJs};

class CellReader : public ::testing::TestWithParam<Reader> {};

TEST_P(CellReader, ReadsEveryCellOfAMixedWorkbook) {
  ScratchFolder folder;
  WorkbookData workbook = MixedWorkbook();
  SaveOrFail(workbook, folder / "mixed.xls");
  EXPECT_EQ(FirstDifference(DumpWith(GetParam(), folder / "mixed.xls"), ExpectedDump(workbook)), "");
}

TEST_P(CellReader, ReadsEveryCellOfAFullHeightSheet) {
  ScratchFolder folder;
  WorkbookData workbook = FullHeightWorkbook();
  SaveOrFail(workbook, folder / "full.xls");
  EXPECT_EQ(FirstDifference(DumpWith(GetParam(), folder / "full.xls"), ExpectedDump(workbook)), "");
}

INSTANTIATE_TEST_SUITE_P(Readers, CellReader, ::testing::ValuesIn(kCellReaders), [](const auto& instance) {
  std::string name = NameOf(instance.param);
  std::erase(name, ' ');
  return name;
});

// A text that does not fit the rest of its shared string table record: its header stays whole,
// its characters go on in a CONTINUE record with a fresh option byte, and the text after it is
// read back intact. The filler text before it sets how much room is left.
struct BoundaryCase {
  const char* name;
  std::size_t filler_units;  // compressed; leaves 8213 - filler_units bytes in the first record
  std::u16string probe;
};

void PrintTo(const BoundaryCase& c, std::ostream* os) { *os << c.name; }

class ContinueBoundary : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(ContinueBoundary, TextsReadBackWhole) {
  ScratchFolder folder;
  WorkbookData workbook;
  SheetData& sheet = workbook.sheets.emplace_back(SheetData{u"Sheet1", {}});
  sheet.cells[{0, 0}] = Cycle(u'a', 26, GetParam().filler_units);
  sheet.cells[{1, 0}] = GetParam().probe;
  sheet.cells[{2, 0}] = std::u16string(u"after \u20AC");
  SaveOrFail(workbook, folder / "boundary.xls");
  for (Reader reader : kCellReaders) {
    EXPECT_EQ(FirstDifference(DumpWith(reader, folder / "boundary.xls"), ExpectedDump(workbook)), "") << NameOf(reader);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContinueBoundary,
    ::testing::Values(
        BoundaryCase{"CompressedCrosses", 8000, Cycle(u'A', 26, 1000)},
        BoundaryCase{"WideCrossesAtEvenRoom", 8000, Cycle(u'\u4E00', 300, 1000)},
        BoundaryCase{"WideCrossesAtOddRoom", 8001, Cycle(u'\u4E00', 300, 1000)},
        BoundaryCase{"SurrogatePairAtTheSplitStaysWhole", 8001, Cycle(u'\u4E00', 300, 103) + u"\U0001F600 end"},
        BoundaryCase{"RoomForHeaderOnlyMovesTheText", 8210, Cycle(u'A', 26, 50)},
        BoundaryCase{"RoomForOneCompressedCharacter", 8209, Cycle(u'A', 26, 50)},
        BoundaryCase{"NoRoomForOneWideCharacter", 8209, Cycle(u'\u4E00', 300, 50)},
        BoundaryCase{"EmptyTextInTheLastThreeBytes", 8210, u""},
        BoundaryCase{"RecordFilledExactly", 8213, Cycle(u'A', 26, 50)},
        BoundaryCase{"LongestWideTextOverManyRecords", 32767, Cycle(u'\u0100', 1000, kMaxTextUnits)}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(SsconvertReads, EverySheetAsCsv) {
  ScratchFolder folder;
  WorkbookData workbook;
  SheetData& first = workbook.sheets.emplace_back(SheetData{u"Zahlen", {}});
  first.cells[{0, 0}] = 1.5;
  first.cells[{0, 1}] = std::u16string(u"Gr\u00FC\u00DFe");
  first.cells[{0, 2}] = true;
  first.cells[{1, 0}] = -2.0;
  first.cells[{1, 1}] = std::u16string(u"\u4E2D\u6587\U0001F600");
  first.cells[{1, 2}] = false;
  first.cells[{2, 0}] = CellError::kDiv0;
  first.cells[{2, 1}] = 1234567.0;
  first.cells[{2, 2}] = std::u16string();
  workbook.sheets.push_back(SheetData{u"\u20AC", {{{1, 1}, std::u16string(u"x")}}});
  SaveOrFail(workbook, folder / "small.xls");

  CommandResult run = RunCommand("ssconvert -S " + Quoted(folder / "small.xls") + " " + Quoted(folder / "out-%n.csv") + " 2>&1");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(ReadFileBytes(folder / "out-0.csv"), Utf8FromUtf16(u"1.5,Gr\u00FC\u00DFe,TRUE\n-2,\u4E2D\u6587\U0001F600,FALSE\n#DIV/0!,1234567,\n"));
  // ssconvert writes the used range, which here starts at B2.
  EXPECT_EQ(ReadFileBytes(folder / "out-1.csv"), "x\n");
}

TEST(SsconvertReads, AFullHeightSheet) {
  ScratchFolder folder;
  SaveOrFail(FullHeightWorkbook(), folder / "full.xls");
  CommandResult run = RunCommand("ssconvert " + Quoted(folder / "full.xls") + " " + Quoted(folder / "full.csv") + " 2>&1");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::vector<std::string> lines = Lines(ReadFileBytes(folder / "full.csv"));
  ASSERT_EQ(lines.size(), 65536u);
  for (int row : {0, 1, 4095, 32768, 65535}) EXPECT_EQ(lines[row], FullHeightCsvLine(row)) << "row " << row;
}

// LibreOffice reads the container of a file of several MB, whose FAT is listed by DIFAT sectors.
TEST(LibreOfficeReads, AFullHeightSheet) {
  ScratchFolder folder;
  SaveOrFail(FullHeightWorkbook(), folder / "full.xls");
  CommandResult run = ConvertToCsvWithLibreOffice(folder, folder / "full.xls");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::vector<std::string> lines = Lines(ReadFileBytes(folder / "out" / "full.csv"));
  ASSERT_EQ(lines.size(), 65536u) << run.output;
  for (int row = 0; row < 65536; ++row) ASSERT_EQ(lines[row], FullHeightCsvLine(row)) << "row " << row;
}

TEST(OlecfinfoReads, TheRootEntryAndItsStreams) {
  ScratchFolder folder;
  for (const WorkbookData& workbook : {MixedWorkbook(), FullHeightWorkbook()}) {
    SaveOrFail(workbook, folder / "book.xls");
    CommandResult run = RunCommand("olecfinfo " + Quoted(folder / "book.xls") + " 2>&1");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    std::size_t items_at = run.output.find("Storage and stream items:");
    std::string items = run.output.substr(items_at, run.output.find("\n\n", items_at) + 2 - items_at);
    // Both property sets are read, each with all its properties.
    EXPECT_NE(run.output.find("f29f85e0-4ff9-1068-ab91-08002b27b3d9\n\tNumber of properties\t: 7\n"), std::string::npos);
    EXPECT_NE(run.output.find("d5cdd502-2e9c-101b-9397-08002b2cf9ae\n\tNumber of properties\t: 3\n"), std::string::npos);
    std::string size = std::to_string(std::max<std::size_t>(4096, JoinedStream(workbook).size()));
    std::size_t summary = BuildSummaryInformation(workbook.properties).size();
    std::size_t document = BuildDocumentSummaryInformation().size();
    // Both property streams live in the mini stream, each in whole 64-byte sectors.
    std::size_t mini = (summary + 63) / 64 * 64 + (document + 63) / 64 * 64;
    EXPECT_EQ(items, "Storage and stream items:\nRoot Entry (" + std::to_string(mini) + " bytes)\n  Workbook (" +
                         size + " bytes)\n  \\x05SummaryInformation (" + std::to_string(summary) +
                         " bytes)\n  \\x05DocumentSummaryInformation (" + std::to_string(document) + " bytes)\n\n");
  }
}

}  // namespace
}  // namespace xls::testing

namespace xls::testing {
namespace {

std::string Utf16Hex(std::u16string_view text) {
  std::string hex;
  char byte[3];
  for (char16_t unit : text) {
    for (int part : {unit & 0xFF, unit >> 8}) {
      std::snprintf(byte, sizeof byte, "%02x", part);
      hex += byte;
    }
  }
  return hex;
}

long long MillisecondsOf(std::chrono::system_clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// The author (wide, and one too long for a short string), the application and both times come
// back through POI's reader of property sets, beside the document's settings.
TEST(PoiReads, TheDocumentProperties) {
  ScratchFolder folder;
  WorkbookData workbook = MixedWorkbook();
  workbook.properties.application = u"Microsoft Excel";
  workbook.properties.author = u"Zo\u00EB \u4E2D\U0001F600 " + std::u16string(300, u'x');
  workbook.properties.created = std::chrono::system_clock::time_point(std::chrono::milliseconds(1767225600123));
  workbook.properties.saved = std::chrono::system_clock::time_point(std::chrono::milliseconds(1798761599999));
  SaveOrFail(workbook, folder / "properties.xls");

  CommandResult run = RunCommand(ReaderCommand(Reader::kPoi, folder / "properties.xls", "--properties"));
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::string author = Utf16Hex(workbook.properties.author);
  EXPECT_EQ(run.output, "author " + author + "\nlast-author " + author + "\napplication " +
                            Utf16Hex(u"Microsoft Excel") + "\ncreated " +
                            std::to_string(MillisecondsOf(workbook.properties.created)) + "\nsaved " +
                            std::to_string(MillisecondsOf(workbook.properties.saved)) + "\nscale false\nlinks-dirty false\n");
}

}  // namespace
}  // namespace xls::testing
