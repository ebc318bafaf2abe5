// Files written by the workbook writer, read back by independent readers: xlrd (every cell's
// kind and value), gnumeric's ssconvert and LibreOffice (CSV), libolecf (the container).
#include <gtest/gtest.h>

#include <sstream>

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

TEST(XlrdReads, EveryCellOfAMixedWorkbook) {
  ScratchFolder folder;
  WorkbookData workbook = MixedWorkbook();
  SaveOrFail(workbook, folder / "mixed.xls");
  EXPECT_EQ(FirstDifference(DumpWithXlrd(folder / "mixed.xls"), ExpectedDump(workbook)), "");
}

TEST(XlrdReads, EveryCellOfAFullHeightSheet) {
  ScratchFolder folder;
  WorkbookData workbook = FullHeightWorkbook();
  SaveOrFail(workbook, folder / "full.xls");
  EXPECT_EQ(FirstDifference(DumpWithXlrd(folder / "full.xls"), ExpectedDump(workbook)), "");
}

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
  EXPECT_EQ(FirstDifference(DumpWithXlrd(folder / "boundary.xls"), ExpectedDump(workbook)), "");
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
    [](const auto& info) { return std::string(info.param.name); });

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
  first.cells[{2, 1}] = 1234567.0;
  first.cells[{2, 2}] = std::u16string();
  workbook.sheets.push_back(SheetData{u"\u20AC", {{{1, 1}, std::u16string(u"x")}}});
  SaveOrFail(workbook, folder / "small.xls");

  CommandResult run = RunCommand("ssconvert -S " + Quoted(folder / "small.xls") + " " + Quoted(folder / "out-%n.csv") + " 2>&1");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(ReadFileBytes(folder / "out-0.csv"), Utf8FromUtf16(u"1.5,Gr\u00FC\u00DFe,TRUE\n-2,\u4E2D\u6587\U0001F600,FALSE\n,1234567,\n"));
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
  std::string profile = "file://" + (folder / "profile").string();
  CommandResult run = RunCommand("soffice -env:UserInstallation=" + profile +
                                 " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir " +
                                 Quoted(folder / "out") + " " + Quoted(folder / "full.xls") + " 2>&1");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::vector<std::string> lines = Lines(ReadFileBytes(folder / "out" / "full.csv"));
  ASSERT_EQ(lines.size(), 65536u) << run.output;
  for (int row = 0; row < 65536; ++row) ASSERT_EQ(lines[row], FullHeightCsvLine(row)) << "row " << row;
}

TEST(OlecfinfoReads, TheRootEntryAndTheWorkbookStream) {
  ScratchFolder folder;
  for (const WorkbookData& workbook : {MixedWorkbook(), FullHeightWorkbook()}) {
    SaveOrFail(workbook, folder / "book.xls");
    CommandResult run = RunCommand("olecfinfo " + Quoted(folder / "book.xls") + " 2>&1");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    std::string items = run.output.substr(run.output.find("Storage and stream items:"));
    std::string size = std::to_string(BuildWorkbookStream(workbook).size());
    EXPECT_EQ(items, "Storage and stream items:\nRoot Entry (0 bytes)\n  Workbook (" + size + " bytes)\n\n");
  }
}

}  // namespace
}  // namespace xls::testing
