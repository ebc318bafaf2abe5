// Delimited text read back into a sheet (Workbooks.Open of .csv and .txt files): fields, quotes,
// line ends, encodings and the values fields read as; more than a sheet holds is refused.
#include <gtest/gtest.h>

#include "csv/read_csv.h"
#include "xls_test_support.h"

namespace xls::testing {
namespace {

// Feeds literal bytes to csv::ReadDelimitedText and compares the sheet it fills with cells written
// out by hand. The table's cases run through one parameterised test, which wraps the sheet read
// and the sheet expected in a WorkbookData each, so that CellDifference can compare them. A second
// test builds input at the row, column and text limits and one step past them, and checks the
// error code and the sheet.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

struct TextCase {
  const char* name;
  std::string bytes;
  // With nullopt neither comma nor tab splits a line: "a,b\tc\nd" gives two rows of one field.
  std::optional<char16_t> delimiter;
  // Keys are {row, column} from zero. An empty field or line keeps its place but has no cell, so
  // the c of "a,,b\n\n,c\n" is at {2, 1}.
  std::map<CellRef, CellValue> expected;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class DelimitedText : public ::testing::TestWithParam<TextCase> {};

TEST_P(DelimitedText, ReadsAsTheApplicationReadsIt) {
  SheetData sheet{u"S", {}};
  OpenResult result = csv::ReadDelimitedText(Bytes(GetParam().bytes), {GetParam().delimiter}, sheet);
  ASSERT_TRUE(result.ok()) << result.message;
  WorkbookData read{{sheet}, {}};
  WorkbookData expected{{SheetData{u"S", GetParam().expected}}, {}};
  EXPECT_EQ(CellDifference(read, expected), "");
}

// The UTF-16 case passes its length, 10, because a string built from a bare literal would end at
// the first zero byte. Its literal is split before the 1, since "\01" would be read as a single
// octal escape.
const TextCase kTextCases[] = {
    {"NumbersBooleansAndTexts", "1,-2.5,1e3, 7 ,TRUE,false,abc,+4\r\n", u',',
     {{{0, 0}, 1.0}, {{0, 1}, -2.5}, {{0, 2}, 1000.0}, {{0, 3}, 7.0}, {{0, 4}, true}, {{0, 5}, false}, {{0, 6}, u"abc"},
      {{0, 7}, 4.0}}},
    {"AlmostNumbersStayTexts", "1.2.3,1e,+,.5,5.,-.5e-1,0x10,1 000,1e999", u',',
     {{{0, 0}, u"1.2.3"}, {{0, 1}, u"1e"}, {{0, 2}, u"+"}, {{0, 3}, 0.5}, {{0, 4}, 5.0}, {{0, 5}, -0.05},
      {{0, 6}, u"0x10"}, {{0, 7}, u"1 000"}, {{0, 8}, u"1e999"}}},
    {"QuotesHoldDelimitersLineEndsAndQuotes", "\"a,b\",\"line\r\nbreak\",\"say \"\"hi\"\"\",\"12\"\n", u',',
     {{{0, 0}, u"a,b"}, {{0, 1}, u"line\r\nbreak"}, {{0, 2}, u"say \"hi\""}, {{0, 3}, 12.0}}},
    {"EmptyFieldsAndLinesLeaveNoCell", "a,,b\n\n,c\n", u',', {{{0, 0}, u"a"}, {{0, 2}, u"b"}, {{2, 1}, u"c"}}},
    {"EveryKindOfLineEnd", "a\rb\nc\r\nd", u',', {{{0, 0}, u"a"}, {{1, 0}, u"b"}, {{2, 0}, u"c"}, {{3, 0}, u"d"}}},
    {"Utf8", "\xE2\x82\xAC,\xE4\xB8\xAD,\xF0\x9F\x98\x80", u',',
     {{{0, 0}, u"\u20AC"}, {{0, 1}, u"\u4E2D"}, {{0, 2}, u"\U0001F600"}}},
    {"Utf8AfterItsMark", "\xEF\xBB\xBF\xE2\x82\xAC", u',', {{{0, 0}, u"\u20AC"}}},
    {"Utf16AfterItsMark", std::string("\xFF\xFE\xAC\x20,\0-\0" "1\0", 10), u',', {{{0, 0}, u"\u20AC"}, {{0, 1}, -1.0}}},
    {"Windows1252WhereNotUtf8", "\x80 caf\xE9", u',', {{{0, 0}, u"\u20AC caf\u00E9"}}},
    {"Semicolons", "a;b,c", u';', {{{0, 0}, u"a"}, {{0, 1}, u"b,c"}}},
    {"NoDelimiter", "a,b\tc\nd", std::nullopt, {{{0, 0}, u"a,b\tc"}, {{1, 0}, u"d"}}},
};

INSTANTIATE_TEST_SUITE_P(Texts, DelimitedText, ::testing::ValuesIn(kTextCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(DelimitedTextLimits, TheSheetsEdgesAreReadAndWhatGoesBeyondIsRefused) {
  // 255 commas separate 256 fields, so "end" lands in column 255, the last; one comma more pushes
  // it to column 256.
  std::string rows, columns(255, ','), field(kMaxTextUnits, 'x');
  for (int row = 0; row < 65536; ++row) rows += "1\n";
  struct Case {
    const char* name;
    std::string bytes;
    bool fits;
  } cases[] = {
      {"AllRows", rows, true},
      {"OneRowTooMany", rows + "1", false},
      {"AllColumns", columns + "end", true},
      {"OneColumnTooMany", columns + ",end", false},
      {"LongestField", field, true},
      {"FieldTooLong", field + "x", false},
  };
  for (const Case& c : cases) {
    SheetData sheet{u"S", {}};
    // The column cases rely on the default options splitting at commas; otherwise the commas would
    // be plain text in one field and nothing would be refused.
    OpenResult result = csv::ReadDelimitedText(Bytes(c.bytes), {}, sheet);
    EXPECT_EQ(result.error, c.fits ? OpenError::kNone : OpenError::kTooBig) << c.name << ": " << result.message;
    // A refused text must leave no cells behind, even when the excess comes after 65536 good rows.
    EXPECT_EQ(sheet.cells.empty(), !c.fits) << c.name;
  }
}

}  // namespace
}  // namespace xls::testing
