// Numbers and texts under the application's number format codes, with the results its
// documentation gives for them.
#include "celltext/number_format.h"

#include <gtest/gtest.h>

#include <string>

#include "xls/built_in_formats.h"

namespace celltext {
namespace {

std::string Narrow(std::u16string_view text) {
  std::string out;
  for (char16_t unit : text) {
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else {
      // A char16_t needs at most four hex digits, so an escape is six characters and a terminator,
      // seven of the twelve bytes.
      char escaped[12];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(unit));
      out += escaped;
    }
  }
  return out;
}

// The views own nothing; they may outlive the expression that makes them because the cases are
// built from string literals.
struct Case {
  double value;
  std::u16string_view code;
  std::u16string_view text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.value << " under \"" << Narrow(c.code) << "\""; }

class NumberFormatTest : public testing::TestWithParam<Case> {};

// Compares the text alone; colour, fill and whether a number can be shown have their own tests
// below.
TEST_P(NumberFormatTest, ShowsTheApplicationsText) {
  const Case& c = GetParam();
  EXPECT_EQ(Narrow(FormatNumber(c.value, c.code).text), Narrow(c.text));
}

INSTANTIATE_TEST_SUITE_P(Digits, NumberFormatTest, testing::Values(
    Case{1234.59, u"####.#", u"1234.6"},
    Case{8.9, u"#.000", u"8.900"},
    Case{0.631, u"0.#", u"0.6"},
    Case{12, u"#.0#", u"12.0"},
    Case{1234.568, u"#.0#", u"1234.57"},
    Case{44.398, u"???.???", u" 44.398"},
    Case{102.65, u"???.???", u"102.65 "},
    Case{2.8, u"???.???", u"  2.8  "},
    Case{0.5, u"#.00", u".50"},
    Case{0, u"#", u""},
    Case{5, u"0.", u"5."},
    Case{123, u"00000", u"00123"},
    Case{123456789, u"000-00-0000", u"123-45-6789"},
    Case{2.675, u"0.00", u"2.68"},     // from the 15 digits kept, not the binary fraction
    Case{1.005, u"0.00", u"1.01"},
    Case{-1.5, u"0.00", u"-1.50"},
    Case{-0.4, u"0", u"-0"},           // a negative number keeps its sign, rounded or not
    Case{1e15, u"0", u"1000000000000000"},
    Case{123456789.123, u"0.000", u"123456789.123"}));

// A comma between digit places groups by thousands, while each one after the last place divides by
// 1000: 12200000 under 0.0,, becomes 12.2, and 1234567 under #,##0, becomes 1234.567, rounded and
// grouped as 1,235.
INSTANTIATE_TEST_SUITE_P(ThousandsAndScale, NumberFormatTest, testing::Values(
    Case{12000, u"#,###", u"12,000"},
    Case{1234567.891, u"#,##0.00", u"1,234,567.89"},
    Case{999.999, u"#,##0.00", u"1,000.00"},
    Case{5, u"0,000", u"0,005"},
    Case{0, u"#,##0", u"0"},
    Case{12000, u"#,", u"12"},
    Case{12200000, u"0.0,,", u"12.2"},
    Case{1234567, u"#,##0,", u"1,235"}));

// Three places before the point make the exponent a multiple of three: 123456 is 123.456E+3 and
// shows 123.5E+3, while 1234 is 1.234E+3 and shows 1.2E+3. E- writes a sign just for negative
// exponents, E+ for both.
INSTANTIATE_TEST_SUITE_P(PercentAndScientific, NumberFormatTest, testing::Values(
    Case{0.285, u"0%", u"29%"},
    Case{0.285, u"0.00%", u"28.50%"},
    Case{-0.0512, u"0.0%", u"-5.1%"},
    Case{12200000, u"0.00E+00", u"1.22E+07"},
    Case{0.00012, u"0.00E+00", u"1.20E-04"},
    Case{0.00012, u"0.00E-00", u"1.20E-04"},
    Case{12345, u"0.00E-00", u"1.23E04"},
    Case{9.999, u"0.00E+00", u"1.00E+01"},  // rounding carries into the exponent
    Case{0, u"0.00E+00", u"0.00E+00"},
    Case{12345, u"##0.0E+0", u"12.3E+3"},
    Case{123456, u"##0.0E+0", u"123.5E+3"},
    Case{1234, u"##0.0E+0", u"1.2E+3"},
    Case{0.001234, u"##0.0E+0", u"1.2E-3"}));

INSTANTIATE_TEST_SUITE_P(Fractions, NumberFormatTest, testing::Values(
    Case{1.5, u"# ?/?", u"1 1/2"},
    Case{0.5, u"# ?/?", u" 1/2"},
    Case{2, u"# ?/?", u"2    "},
    Case{0.3, u"# ?\?/??", u"  3/10"},
    Case{5.25, u"# ??\?/???", u"5   1/4  "},
    Case{3.14159, u"# ?\?/??", u"3 14/99"},
    Case{-1.75, u"# ?/?", u"-1 3/4"},
    Case{1.3, u"# ?/8", u"1 2/8"},
    Case{1.5, u"?/?", u"3/2"},
    Case{0.999, u"# ?/?", u"1    "}));

// The automatic minus goes before the whole text, literals included, hence -$5. Where a second
// section serves the negatives, the minus has to be written in it. A bracketed tag shows just the
// symbol between $ and the hyphen, so [$-409] adds nothing.
INSTANTIATE_TEST_SUITE_P(LiteralsAndPadding, NumberFormatTest, testing::Values(
    Case{125.74, u"0.00\" surplus\";-0.00\" shortage\"", u"125.74 surplus"},
    Case{-125.74, u"0.00\" surplus\";-0.00\" shortage\"", u"-125.74 shortage"},
    Case{-5, u"$#,##0", u"-$5"},
    Case{12, u"\\#0", u"#12"},
    Case{5, u"0_)", u"5 "},
    Case{5, u"(0)", u"(5)"},
    Case{1234.5, u"[$\u20AC-407] #,##0.00", u"\u20AC 1,234.50"},
    Case{1234.5, u"#,##0.00 [$\u20AC-1]", u"1,234.50 \u20AC"},
    Case{1234.5, u"[$-409]#,##0.00", u"1,234.50"},
    Case{7, u"*-0", u"7"},                 // without a column the fill takes no room
    Case{7, u"0 \"days\"", u"7 days"}));

// Without conditions, the second section takes negatives and the third zero; with two sections
// zero falls to the first. Conditions are tried in order: 2500 fails >=1000000, passes >=1000 and
// shows 2.5K. The sign is dropped under [<0], whose section sees negatives alone, but kept for -7,
// which reaches its section as the remainder.
INSTANTIATE_TEST_SUITE_P(Sections, NumberFormatTest, testing::Values(
    Case{-5, u"0.00;(0.00)", u"(5.00)"},
    Case{5, u"0.00;(0.00)", u"5.00"},
    Case{0, u"0.00;(0.00)", u"0.00"},
    Case{0, u"0;-0;\"zero\"", u"zero"},
    Case{-3, u"0;-0;\"zero\"", u"-3"},
    Case{-3, u"0;;0", u""},                // an empty section shows nothing
    Case{42, u";;;", u""},
    Case{-1234.5, u"#,##0.00_);[Red](#,##0.00)", u"(1,234.50)"},
    Case{1500000, u"[>=1000000]0.0,,\"M\";[>=1000]0.0,\"K\";0", u"1.5M"},
    Case{2500, u"[>=1000000]0.0,,\"M\";[>=1000]0.0,\"K\";0", u"2.5K"},
    Case{999, u"[>=1000000]0.0,,\"M\";[>=1000]0.0,\"K\";0", u"999"},
    Case{-50, u"[<0]\"minus \"0;0", u"minus 50"},
    Case{50, u"[<=100]0.0;[>100]#,##0", u"50.0"},
    Case{5000, u"[<=100]0.0;[>100]#,##0", u"5,000"},
    Case{-7, u"[>=100]0.0;0", u"-7"}));

INSTANTIATE_TEST_SUITE_P(General, NumberFormatTest, testing::Values(
    Case{1234567890123, u"General", u"1.23457E+12"},
    Case{-5, u"General", u"-5"},
    Case{0.1, u"", u"0.1"},
    Case{5, u"@", u"5"},
    Case{5, u"[Blue]General", u"5"},
    Case{5, u"\"Total \"General", u"Total 5"}));

// 45000 is Wednesday 15 March 2023; .75 is six in the evening.
INSTANTIATE_TEST_SUITE_P(DatesAndTimes, NumberFormatTest, testing::Values(
    Case{45000, u"m/d/yyyy", u"3/15/2023"},
    Case{45000, u"mm/dd/yy", u"03/15/23"},
    Case{45000, u"d-mmm-yy", u"15-Mar-23"},
    Case{45000, u"dddd, mmmm d, yyyy", u"Wednesday, March 15, 2023"},
    Case{45000, u"ddd mmmmm", u"Wed M"},
    Case{45000.75, u"h:mm AM/PM", u"6:00 PM"},
    Case{45000.25, u"h:mm:ss A/P", u"6:00:00 A"},
    Case{0.5, u"hh:mm am/pm", u"12:00 pm"},
    Case{0, u"h:mm AM/PM", u"12:00 AM"},
    Case{45000.75, u"yyyy-mm-dd hh:mm:ss", u"2023-03-15 18:00:00"},
    Case{0.0105, u"mm:ss", u"15:07"},
    Case{1.5, u"[h]:mm:ss", u"36:00:00"},
    Case{0.0423, u"[mm]:ss", u"60:55"},
    Case{0.0423, u"[ss]", u"3655"},
    Case{0.0001, u"mm:ss.0", u"00:08.6"},
    Case{0.0001, u"h:mm:ss.00", u"0:00:08.64"},
    Case{0.4999999, u"h:mm:ss", u"12:00:00"},  // to the nearest second
    Case{0.9999999, u"m/d/yyyy h:mm", u"1/1/1900 0:00"},
    Case{0.0416, u"h:mm", u"0:59"},             // minutes are cut, not rounded
    Case{1, u"m/d/yyyy", u"1/1/1900"},
    Case{60, u"m/d/yyyy", u"2/29/1900"},       // the day the year 1900 never had
    Case{61, u"dddd m/d/yyyy", u"Thursday 3/1/1900"},
    Case{1, u"dddd", u"Sunday"},
    Case{0, u"m/d/yyyy", u"1/0/1900"},
    Case{2958465, u"m/d/yyyy", u"12/31/9999"},
    Case{45000, u"[$-409]mmmm d, yyyy", u"March 15, 2023"},
    Case{45000, u"d \"of\" mmmm", u"15 of March"},
    Case{45000, u"[Red]d/m", u"15/3"}));

// Each built-in format the application numbers, by its United States code.
struct BuiltInCase {
  std::uint16_t number;
  double value;
  std::u16string_view text;
};

TEST(NumberFormat, BuiltInFormats) {
  // Trailing spaces count: the positive results of 37 and 39 end in the room of a closing
  // parenthesis, so their digits line up with the negatives of 38 and 40.
  const BuiltInCase cases[] = {
      {0, 1234.5, u"1234.5"},         {1, 1234.5, u"1235"},           {2, 1234.5, u"1234.50"},
      {3, 1234.5, u"1,235"},          {4, 1234.5, u"1,234.50"},       {5, -1234.5, u"($1,235)"},
      {6, 1234.5, u"$1,235 "},        {7, 1234.5, u"$1,234.50 "},     {8, -1234.5, u"($1,234.50)"},
      {9, 0.5, u"50%"},               {10, 0.5, u"50.00%"},           {11, 1234.5, u"1.23E+03"},
      {12, 1.25, u"1 1/4"},           {13, 1.25, u"1  1/4 "},         {14, 45000, u"3/15/2023"},
      {15, 45000, u"15-Mar-23"},      {16, 45000, u"15-Mar"},         {17, 45000, u"Mar-23"},
      {18, 0.75, u"6:00 PM"},         {19, 0.75, u"6:00:00 PM"},      {20, 0.75, u"18:00"},
      {21, 0.75, u"18:00:00"},        {22, 45000.75, u"3/15/2023 18:00"},
      {37, 1234, u"1,234 "},          {38, -1234, u"(1,234)"},        {39, 1234, u"1,234.00 "},
      {40, -1234, u"(1,234.00)"},     {41, 1234, u" 1,234 "},         {41, -1234, u" (1,234)"},
      {41, 0, u" - "},                {42, 1234, u" $1,234 "},        {43, 0, u" -   "},
      {44, 1234.5, u" $1,234.50 "},   {45, 0.0105, u"15:07"},         {46, 1.25, u"30:00:00"},
      {47, 0.0001, u"00:08.6"},       {48, 12345, u"12.3E+3"},        {49, 5, u"5"},
  };
  for (const BuiltInCase& c : cases) {
    const std::optional<std::u16string_view> code = xls::BuiltInFormatCode(c.number);
    // Stops the test at a number without a code, since the next line dereferences the optional.
    ASSERT_TRUE(code) << c.number;
    EXPECT_EQ(Narrow(FormatNumber(c.value, *code).text), Narrow(c.text)) << "format " << c.number;
  }
}

TEST(NumberFormat, NumbersNoTextShows) {
  const std::pair<double, std::u16string_view> cases[] = {
      {-1, u"m/d/yyyy"},       // no date before 1900
      {2958466, u"m/d/yyyy"},  // nor after 9999
      {50, u"[>100]0"},        // no section takes it
  };
  for (const auto& [value, code] : cases) EXPECT_FALSE(FormatNumber(value, code).showable) << Narrow(code);
  // A negative number is not the obstacle in itself: -1 fails above because of the date code.
  EXPECT_TRUE(FormatNumber(-1, u"0.00").showable);
}

// Codes cut short, or of codes that make no number, show what they can and never fail: a lone
// escape shows itself, a quote or bracket never closed takes the rest of the code.
TEST(NumberFormat, DamagedCodes) {
  // Elapsed hours count whole days, so 5 under an unclosed [h gives 5 * 24 = 120, and ten h's pad
  // 24 to ten digits. An empty second section still takes the negatives, so -5 under 0; shows
  // nothing while 5 shows as usual.
  const Case cases[] = {
      {5, u"0\\", u"5\\"},
      {5, u"0_", u"5_"},
      {5, u"0*", u"5*"},
      {5, u"0\"abc", u"5abc"},
      {5, u"[Red0", u"5"},
      {5, u"[h", u"120"},
      {5, u"0;", u"5"},
      {-5, u"0;", u""},
      {0.5, u"?/", u"1/"},
      {0.5, u"/", u"/"},
      {1e-300, u"0.0,,,", u"0.0"},
      {1, u"[hhhhhhhhhh]", u"0000000024"},
      {45000, u"dddddddd yyyyyyy mmmmmmm", u"Wednesday 2023 March"},
      {1e20, u"# ?/?", u"100000000000000000000    "},  // beyond what a long long holds
      {1e20, u"?/?", u"100000000000000000000/1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Narrow(FormatNumber(c.value, c.code).text), Narrow(c.text)) << Narrow(c.code);
  // The percent sign multiplies by 100, which adds two zeros to the 300. The digits past the 15
  // kept are zeros, not the double's binary expansion.
  EXPECT_EQ(Narrow(FormatNumber(1e300, u"0%").text), "1" + std::string(302, '0') + "%");
  // The largest double is about 1.8e308, so even doubling this value to try a denominator of 2
  // would overflow to infinity.
  EXPECT_EQ(Narrow(FormatNumber(1e308, u"?/?").text), "1" + std::string(308, '0') + "/1");  // no fraction left
  // These codes have no expected text; the loop checks that formatting returns at all.
  for (std::u16string_view code : {u"E+", u"E-0", u"#E+", u".E+00", u"[<5", u"[=", u"[$", u"[Color99]0"})
    FormatNumber(5, code);
  EXPECT_EQ(Narrow(FormatText(u"x", u"@\\").text), "x\\");
}

TEST(NumberFormat, SectionColours) {
  // Colours hold red in the low byte and blue in the high one, so [Red] is 0x0000FF and [Blue]
  // 0xFF0000. The colour comes from the section the number selects, here the second for -5.
  EXPECT_EQ(FormatNumber(-5, u"0;[Red]-0").color, 0x0000FFu);
  EXPECT_EQ(FormatNumber(5, u"[Blue]0;[Red]-0").color, 0xFF0000u);
  EXPECT_EQ(FormatNumber(5, u"[Color10]0").color, 0x008000u);  // the default palette's tenth: green
  EXPECT_FALSE(FormatNumber(5, u"0").color);
}

TEST(NumberFormat, FillCharacterAndItsPlace) {
  // The _( gives a space at index 0 and the quoted $ stands at 1, so the fill belongs at index 2,
  // before the digits. The character after * is the fill itself, here a space, and it is left out
  // of the text for the caller to repeat.
  const FormattedText accounting = FormatNumber(1234, u"_(\"$\"* #,##0_)");
  EXPECT_EQ(Narrow(accounting.text), " $1,234 ");
  ASSERT_TRUE(accounting.fillAt);
  EXPECT_EQ(*accounting.fillAt, 2u);
  EXPECT_EQ(accounting.fill, u' ');
}

TEST(NumberFormat, TextsUnderTheTextSection) {
  struct TextCase {
    std::u16string_view code, text;
  };
  // A fourth section serves texts even without @, and an earlier one does if it holds @, as the
  // second of 0;@_) shows.
  const TextCase cases[] = {
      {u"0.00;-0.00;0;\"sales \"@", u"sales Kim"},
      {u"0.00", u"Kim"},  // no text section: as it is
      {u"@", u"Kim"},
      {u"\"[\"@\"]\"", u"[Kim]"},
      {u"0;@_)", u"Kim "},
      {u"0;-0;0;\"fixed\"", u"fixed"},  // a text section without @ hides the text
  };
  for (const TextCase& c : cases) EXPECT_EQ(Narrow(FormatText(u"Kim", c.code).text), Narrow(c.text)) << Narrow(c.code);
}

}  // namespace
}  // namespace celltext
