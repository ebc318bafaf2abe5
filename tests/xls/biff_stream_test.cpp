// The workbook stream record by record, as a reader that follows the format's grammar sees it:
// which records each substream holds and in what order, the fields readers rely on, the cell
// table's index, and numbers the format does not allow.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "workbook_samples.h"
#include "xls_test_support.h"

namespace xls::testing {
namespace {

struct Record {
  std::uint16_t type;
  std::size_t at;  // stream position of its header
  std::vector<std::uint8_t> data;

  std::uint32_t Field(std::size_t offset, int width) const {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | data.at(offset + i);
    return value;
  }
  std::string Hex() const { return HexOf(data); }
};

// Every record of the stream, in order; stops at the padding after the last EOF.
std::vector<Record> ParseRecords(const std::vector<std::uint8_t>& stream) {
  std::vector<Record> records;
  for (std::size_t at = 0; at + 4 <= stream.size();) {
    std::uint16_t type = static_cast<std::uint16_t>(stream[at] | stream[at + 1] << 8);
    std::size_t size = stream[at + 2] | stream[at + 3] << 8;
    if (type == 0 && size == 0) break;
    EXPECT_LE(size, 8224u) << "record at " << at;
    EXPECT_LE(at + 4 + size, stream.size()) << "record at " << at;
    records.push_back({type, at, std::vector<std::uint8_t>(stream.begin() + at + 4, stream.begin() + at + 4 + size)});
    at += 4 + size;
  }
  return records;
}

// The records of substream `index` (0: the globals), BOF to EOF.
std::vector<Record> Substream(const std::vector<Record>& records, std::size_t index) {
  std::vector<Record> part;
  std::size_t seen = 0;
  for (const Record& record : records) {
    if (seen == index) part.push_back(record);
    if (record.type == 0x000A && seen++ == index) break;
  }
  return part;
}

// Runs of one type become "TYPExCOUNT", so that order and counts read at a glance.
std::string Sequence(const std::vector<Record>& records, const std::map<std::uint16_t, const char*>& names) {
  std::string sequence;
  for (std::size_t i = 0; i < records.size();) {
    std::size_t run = i;
    while (run < records.size() && records[run].type == records[i].type) ++run;
    auto name = names.find(records[i].type);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", records[i].type);
    sequence += (sequence.empty() ? "" : " ") + std::string(name != names.end() ? name->second : hex);
    if (run - i > 1) sequence += "x" + std::to_string(run - i);
    i = run;
  }
  return sequence;
}

const std::map<std::uint16_t, const char*> kNames = {
    {0x0809, "BOF"}, {0x000A, "EOF"}, {0x00E1, "InterfaceHdr"}, {0x00C1, "Mms"}, {0x00E2, "InterfaceEnd"},
    {0x005C, "WriteAccess"}, {0x0042, "CodePage"}, {0x0161, "DSF"}, {0x013D, "RRTabId"}, {0x0019, "WinProtect"},
    {0x0012, "Protect"}, {0x0013, "Password"}, {0x01AF, "Prot4Rev"}, {0x01BC, "Prot4RevPass"}, {0x003D, "Window1"},
    {0x0040, "Backup"}, {0x008D, "HideObj"}, {0x0022, "Date1904"}, {0x000E, "CalcPrecision"}, {0x01B7, "RefreshAll"},
    {0x00DA, "BookBool"}, {0x0031, "Font"}, {0x041E, "Format"}, {0x00E0, "XF"}, {0x0293, "Style"},
    {0x0160, "UsesELFs"}, {0x0085, "BoundSheet8"}, {0x008C, "Country"}, {0x00FC, "SST"}, {0x003C, "Continue"},
    {0x00FF, "ExtSST"}, {0x020B, "Index"}, {0x000D, "CalcMode"}, {0x000C, "CalcCount"}, {0x000F, "CalcRefMode"},
    {0x0011, "CalcIter"}, {0x0010, "CalcDelta"}, {0x005F, "CalcSaveRecalc"}, {0x002A, "PrintRowCol"},
    {0x002B, "PrintGrid"}, {0x0082, "GridSet"}, {0x0080, "Guts"}, {0x0225, "DefaultRowHeight"}, {0x0081, "WsBool"},
    {0x0014, "Header"}, {0x0015, "Footer"}, {0x0083, "HCenter"}, {0x0084, "VCenter"}, {0x0026, "LeftMargin"},
    {0x0027, "RightMargin"}, {0x0028, "TopMargin"}, {0x0029, "BottomMargin"}, {0x00A1, "Setup"},
    {0x0055, "DefColWidth"}, {0x0200, "Dimensions"}, {0x0208, "Row"}, {0x0203, "Number"}, {0x00FD, "LabelSst"},
    {0x0205, "BoolErr"}, {0x00D7, "DBCell"}, {0x023E, "Window2"}};

const Record& First(const std::vector<Record>& records, std::uint16_t type) {
  for (const Record& record : records) {
    if (record.type == type) return record;
  }
  throw std::runtime_error("no record of type " + std::to_string(type));
}

bool IsCell(std::uint16_t type) { return type == 0x0203 || type == 0x00FD || type == 0x0205; }

WorkbookData TwoSheets() {
  WorkbookData workbook;
  workbook.properties.author = u"Ada";
  SheetData& first = workbook.sheets.emplace_back(SheetData{u"Data", {}});
  for (std::uint16_t row = 0; row < 40; ++row) {
    first.cells[{row, 1}] = row * 1.5;
    first.cells[{row, 3}] = std::u16string(u"text");
  }
  workbook.sheets.push_back(SheetData{u"Empty", {}});
  return workbook;
}

TEST(GlobalsSubstream, HoldsTheRequiredRecordsInTheirOrder) {
  std::vector<Record> globals = Substream(ParseRecords(JoinedStream(TwoSheets())), 0);
  EXPECT_EQ(Sequence(globals, kNames),
            "BOF InterfaceHdr Mms InterfaceEnd WriteAccess CodePage DSF RRTabId WinProtect Protect Password "
            "Prot4Rev Prot4RevPass Window1 Backup HideObj Date1904 CalcPrecision RefreshAll BookBool Fontx4 "
            "Formatx8 XFx16 Style UsesELFs BoundSheet8x2 Country SST ExtSST EOF");
}

// The data of each record whose content is fixed, or follows from the workbook alone.
TEST(GlobalsSubstream, RecordFields) {
  std::vector<Record> globals = Substream(ParseRecords(JoinedStream(TwoSheets())), 0);
  const std::pair<std::uint16_t, const char*> expected[] = {
      {0x0809, "00060500bb0dcd070000000006000000"},  // BIFF8 globals, 1997, lowest BIFF version 8
      {0x00E1, "b004"},                               // interface code page 1200
      {0x00C1, "0000"},
      {0x00E2, ""},
      {0x0042, "b004"},  // Unicode texts
      {0x0161, "0000"},  // no BIFF5 stream beside
      {0x013D, "01000200"},
      {0x0019, "0000"}, {0x0012, "0000"}, {0x0013, "0000"}, {0x01AF, "0000"}, {0x01BC, "0000"},
      {0x0040, "0000"}, {0x008D, "0000"}, {0x0022, "0000"},  // no backup, objects shown, 1900 dates
      {0x000E, "0100"},  // full precision
      {0x01B7, "0000"}, {0x00DA, "0000"}, {0x0160, "0000"},
      {0x008C, "01000100"},  // United States
  };
  for (const auto& [type, hex] : expected) EXPECT_EQ(First(globals, type).Hex(), hex) << kNames.at(type);

  // WriteAccess: the user's name as a short string, padded with spaces to 112 bytes.
  const Record& access = First(globals, 0x005C);
  ASSERT_EQ(access.data.size(), 112u);
  EXPECT_EQ(access.Hex().substr(0, 12), "030000416461");
  EXPECT_EQ(access.data.back(), ' ');

  // The built-in number formats 5 to 8 and 41 to 44.
  std::vector<std::uint32_t> numbers;
  for (const Record& record : globals) {
    if (record.type == 0x041E) numbers.push_back(record.Field(0, 2));
  }
  EXPECT_EQ(numbers, (std::vector<std::uint32_t>{5, 6, 7, 8, 42, 41, 44, 43}));
  EXPECT_EQ(std::string(First(globals, 0x041E).data.begin() + 5, First(globals, 0x041E).data.end()),
            "\"$\"#,##0_);\\(\"$\"#,##0\\)");
}

// A long user name is cut to fit the record, between whole characters.
TEST(GlobalsSubstream, WriteAccessOfLongNames) {
  const std::pair<std::u16string, std::size_t> cases[] = {
      {std::u16string(200, u'a'), 109},                    // 8-bit characters: 109 fit
      {std::u16string(200, u'\u4E2D'), 54},                // 16-bit: 54 fit
      {std::u16string(53, u'\u4E2D') + u"\U0001F600", 53},  // the pair would be split: left out
  };
  for (const auto& [name, kept] : cases) {
    WorkbookData workbook = TwoSheets();
    workbook.properties.author = name;
    std::vector<Record> globals = Substream(ParseRecords(JoinedStream(workbook)), 0);
    const Record& access = First(globals, 0x005C);
    EXPECT_EQ(access.data.size(), 112u);
    EXPECT_EQ(access.Field(0, 2), kept);
  }
}

TEST(SheetSubstream, HoldsTheRequiredRecordsInTheirOrder) {
  std::vector<Record> records = ParseRecords(JoinedStream(TwoSheets()));
  const char* kSettings =
      "BOF Index CalcMode CalcCount CalcRefMode CalcIter CalcDelta CalcSaveRecalc PrintRowCol PrintGrid GridSet Guts "
      "DefaultRowHeight WsBool Header Footer HCenter VCenter LeftMargin RightMargin TopMargin BottomMargin Setup "
      "DefColWidth Dimensions";
  // 40 rows: a block of 32 rows, then one of 8, each row a Number and a LabelSst.
  std::string cells;
  for (int block : {32, 8}) {
    cells += " Rowx" + std::to_string(block);
    for (int row = 0; row < block; ++row) cells += " Number LabelSst";
    cells += " DBCell";
  }
  EXPECT_EQ(Sequence(Substream(records, 1), kNames), kSettings + cells + " Window2 EOF");
  EXPECT_EQ(Sequence(Substream(records, 2), kNames), std::string(kSettings) + " Window2 EOF");
}

// The page the print preview draws, and the settings every sheet carries.
TEST(SheetSubstream, RecordFields) {
  std::vector<Record> sheet = Substream(ParseRecords(JoinedStream(TwoSheets())), 1);
  const std::pair<std::uint16_t, const char*> expected[] = {
      {0x0809, "00061000bb0dcd070000000006000000"},
      {0x000D, "0100"},              // automatic calculation
      {0x000C, "6400"},              // 100 iterations at most
      {0x000F, "0100"},              // A1 references
      {0x0011, "0000"},              // no iteration
      {0x0010, "fca9f1d24d62503f"},  // largest change 0.001
      {0x005F, "0100"},              // recalculated before saving
      {0x002A, "0000"}, {0x002B, "0000"},  // no headings, no gridlines printed
      {0x0082, "0100"},
      {0x0080, "0000000000000000"},
      {0x0225, "0000ff00"},  // 12.75 points
      {0x0081, "c104"},
      {0x0014, "0200002641"},                        // header "&A": the sheet's name
      {0x0015, "07000050616765202650"},              // footer "Page &P"
      {0x0083, "0000"}, {0x0084, "0000"},
      {0x0026, "000000000000e83f"}, {0x0027, "000000000000e83f"},  // 0.75 inch left and right
      {0x0028, "000000000000f03f"}, {0x0029, "000000000000f03f"},  // 1 inch top and bottom
      // Letter, 100 %, first page 1, fit 1 x 1, portrait, 600 dpi, header and footer 0.5 inch, 1 copy.
      {0x00A1, "01006400010001000100020058025802000000000000e03f000000000000e03f0100"},
      {0x0055, "0800"},
      {0x0200, "0000000028000000010004000000"},  // rows 0 to 39, columns B to D
      {0x023E, "b60600000000400000000000000000000000"},  // selected, shown, gridlines
  };
  for (const auto& [type, hex] : expected) EXPECT_EQ(First(sheet, type).Hex(), hex) << kNames.at(type);
  // ROW: row 0, columns B to D, default height, reserved bit, XF 15.
  EXPECT_EQ(First(sheet, 0x0208).Hex(), "000001000400ff000000000000010f00");
}

// INDEX and DBCELL lead a reader to every row's first cell, through sparse rows and blocks.
TEST(CellTable, IndexAndDbCellFindEveryRow) {
  WorkbookData workbook;
  SheetData& sheet = workbook.sheets.emplace_back(SheetData{u"Sparse", {}});
  const std::uint16_t rows[] = {3, 4, 31, 32, 100, 101, 127, 40000, 65535};
  for (std::uint16_t row : rows) {
    for (std::uint8_t column = row % 5; column < row % 5 + 1 + row % 3; ++column) {
      sheet.cells[{row, column}] = row % 2 ? CellValue(std::u16string(u"t")) : CellValue(row * 1.0);
    }
  }
  sheet.cells[{200, 7}] = std::monostate();  // empty: no row of its own
  std::vector<std::uint8_t> stream = JoinedStream(workbook);
  std::vector<Record> records = ParseRecords(stream);
  std::map<std::size_t, const Record*> at;
  for (const Record& record : records) at[record.at] = &record;

  const Record& index = First(records, 0x020B);
  EXPECT_EQ(index.Field(0, 4), 0u);
  EXPECT_EQ(index.Field(4, 4), 3u);
  EXPECT_EQ(index.Field(8, 4), 65536u);
  ASSERT_TRUE(at.count(index.Field(12, 4)));
  EXPECT_EQ(at[index.Field(12, 4)]->type, 0x0055) << "ibXF points at DefColWidth";

  std::vector<std::uint16_t> found;
  std::size_t blocks = (index.data.size() - 16) / 4;
  EXPECT_EQ(blocks, 5u);  // rows 0-31, 32-63, 96-127, 40000-40031 and 65504-65535 hold cells
  for (std::size_t b = 0; b < blocks; ++b) {
    std::size_t dbcell_at = index.Field(16 + 4 * b, 4);
    ASSERT_TRUE(at.count(dbcell_at)) << "block " << b;
    const Record& dbcell = *at[dbcell_at];
    ASSERT_EQ(dbcell.type, 0x00D7);
    std::size_t first_row_at = dbcell_at - dbcell.Field(0, 4);
    ASSERT_TRUE(at.count(first_row_at));
    ASSERT_EQ(at[first_row_at]->type, 0x0208);
    std::size_t cell_at = first_row_at + 20;
    std::size_t row_record_at = first_row_at;
    for (std::size_t r = 0; r < (dbcell.data.size() - 4) / 2; ++r) {
      cell_at += dbcell.Field(4 + 2 * r, 2);
      ASSERT_TRUE(at.count(cell_at)) << "block " << b << " row " << r;
      const Record& cell = *at[cell_at];
      ASSERT_TRUE(IsCell(cell.type));
      const Record& row = *at[row_record_at];
      ASSERT_EQ(row.type, 0x0208);
      EXPECT_EQ(cell.Field(0, 2), row.Field(0, 2)) << "the row's first cell";
      EXPECT_EQ(cell.Field(2, 2), row.Field(2, 2)) << "ROW's first column";
      EXPECT_EQ(row.Field(0, 2) / 32, at[first_row_at]->Field(0, 2) / 32) << "one block, one group of 32 rows";
      found.push_back(static_cast<std::uint16_t>(cell.Field(0, 2)));
      row_record_at += 20;
    }
  }
  EXPECT_EQ(found, std::vector<std::uint16_t>(std::begin(rows), std::end(rows)));
}

// -0 and denormals are not allowed in the file: they are written as +0, everything else as is.
TEST(Numbers, NegativeZeroAndDenormalsAreWrittenAsPositiveZero) {
  const std::pair<double, double> cases[] = {
      {-0.0, 0.0},
      {std::numeric_limits<double>::denorm_min(), 0.0},
      {-std::numeric_limits<double>::denorm_min(), 0.0},
      {DBL_MIN / 2, 0.0},
      {DBL_MIN, DBL_MIN},
      {-DBL_MIN, -DBL_MIN},
      {DBL_MAX, DBL_MAX},
      {-1.5, -1.5},
      {0.0, 0.0},
  };
  WorkbookData workbook;
  SheetData& sheet = workbook.sheets.emplace_back(SheetData{u"Numbers", {}});
  for (std::uint8_t i = 0; i < std::size(cases); ++i) sheet.cells[{0, i}] = cases[i].first;
  std::vector<Record> records = ParseRecords(JoinedStream(workbook));
  std::size_t i = 0;
  for (const Record& record : records) {
    if (record.type != 0x0203) continue;
    double written;
    std::memcpy(&written, record.data.data() + 6, 8);
    std::uint64_t written_bits, expected_bits;
    std::memcpy(&written_bits, &written, 8);
    std::memcpy(&expected_bits, &cases[i].second, 8);
    EXPECT_EQ(written_bits, expected_bits) << "case " << i;
    ++i;
  }
  EXPECT_EQ(i, std::size(cases));
}

// EXTSST's strings per bucket, as readers compute it from the count of distinct strings.
TEST(SharedStringIndex, StringsPerBucket) {
  const std::pair<int, std::uint32_t> cases[] = {{1, 8}, {1023, 8}, {1024, 9}, {1151, 9}, {1152, 10}, {2048, 17}};
  for (const auto& [unique, per_bucket] : cases) {
    WorkbookData workbook;
    SheetData& sheet = workbook.sheets.emplace_back(SheetData{u"Texts", {}});
    for (int i = 0; i < unique; ++i) {
      std::string digits = std::to_string(i);
      sheet.cells[{static_cast<std::uint16_t>(i), 0}] = std::u16string(digits.begin(), digits.end());
    }
    std::vector<Record> records = ParseRecords(JoinedStream(workbook));
    const Record& extsst = First(records, 0x00FF);
    EXPECT_EQ(extsst.Field(0, 2), per_bucket) << unique << " strings";
    EXPECT_EQ((extsst.data.size() - 2) / 8, (unique + per_bucket - 1) / per_bucket) << unique << " strings";
  }
}

}  // namespace
}  // namespace xls::testing
