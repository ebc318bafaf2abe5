/*
 * Checks the text FormatNumber makes of a value and a mask, and how it treats the memory of both
 * texts. Tables grouped by subject run through one fixture that compares the result of Format with
 * the expected text. Amounts from -1000 to 1000 are compared with a separately written currency
 * rule, which then also serves a run of random amounts. The heap tests call FormatNumber directly,
 * with counters set to zero after the mask is made, to see who allocates and who releases.
 */
#include "numtext/format_number.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "numtext/random_generator.h"
#include "numtext_test_support.h"

namespace numtext {

namespace {

// The value is a long double, so a literal without L is first rounded to a double and brings that
// error along; several rows depend on it.
struct FormatCase {
  const char* name;
  long double value;
  std::string mask;
  std::string text;
};

class FormatNumberTable : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTable, GivesText) {
  const FormatCase& c = GetParam();
  // The mask is added to the message because the struct has no printer of its own.
  EXPECT_EQ(Format(c.value, c.mask), c.text) << c.mask;
}

const long double kNaN = std::numeric_limits<long double>::quiet_NaN();

// Whether a half cent goes up depends on the double behind the literal: 0.025 lies slightly above
// the tie and gives 0.03, 1.005 slightly below and gives 1.00. Adding an L to these literals would
// change what is tested. The sign comes after the "$" and stays even when the amount rounds to
// zero.
INSTANTIATE_TEST_SUITE_P(
    Currency, FormatNumberTable,
    testing::Values(FormatCase{"Fraction", 1234.5L, "$#,.00", "$1,234.50"},
                    FormatCase{"Millions", 1234567.891, "$#,.00", "$1,234,567.89"},
                    FormatCase{"CarryIntoANewGroup", 999.995, "$#,.00", "$1,000.00"},
                    FormatCase{"HalfCentRoundsUp", 0.005, "$#,.00", "$0.01"},
                    FormatCase{"DoubleAboveTheTie", 0.025, "$#,.00", "$0.03"},
                    FormatCase{"DoubleBelowTheTie", 1.005, "$#,.00", "$1.00"},
                    FormatCase{"NegativeRoundingToZeroKeepsSign", -0.004L, "$#,.00", "$-0.00"},
                    FormatCase{"NegativeMillions", -1234567.891, "$#,.00", "$-1,234,567.89"}),
    [](const testing::TestParamInfo<FormatCase>& instance) { return std::string(instance.param.name); });

// With no mask, or with an empty first section, the number is shown plainly, and a fraction below
// one has no zero before its point.
INSTANTIATE_TEST_SUITE_P(
    EmptyMask, FormatNumberTable,
    testing::Values(FormatCase{"One", 1, "", "1"}, FormatCase{"Fifty", 50, "", "50"},
                    FormatCase{"MinusOne", -1, "", "-1"}, FormatCase{"Half", 0.5L, "", ".5"},
                    FormatCase{"EmptyFirstSection", 5, ";#", "5"},
                    FormatCase{"EmptyFirstSectionForZero", 0, ";#", "0"}),
    [](const testing::TestParamInfo<FormatCase>& instance) { return std::string(instance.param.name); });

// An exact tie goes to the even digit, and any remainder beyond the 5 decides against the tie:
// 0.125 gives 0.12 but 0.12500001 gives 0.13. DecimalDigits by itself ignores such a remainder.
// With no digit kept, the missing digit counts as an even zero, so 0.5 gives 0 and 0.7 gives 1.
INSTANTIATE_TEST_SUITE_P(
    Rounding, FormatNumberTable,
    testing::Values(FormatCase{"TieKeepsEven", 0.125L, "0.00", "0.12"},
                    FormatCase{"TieRoundsOddUp", 0.375L, "0.00", "0.38"},
                    FormatCase{"IntegerTieDown", 2.5L, "#", "2"}, FormatCase{"IntegerTieUp", 3.5L, "#", "4"},
                    FormatCase{"CarryAddsADigit", 99.5L, "#", "100"},
                    FormatCase{"HalfWithNoDigitKeptRoundsDown", 0.5L, "#", "0"},
                    FormatCase{"AboveHalfWithNoDigitKeptRoundsUp", 0.7L, "#", "1"},
                    FormatCase{"CarryOutOfTheFraction", 0.996L, "#.00", "1.00"},
                    FormatCase{"RemainderBreaksTheTie", 0.12500001L, "0.00", "0.13"}),
    [](const testing::TestParamInfo<FormatCase>& instance) { return std::string(instance.param.name); });

// A '0' forces its place and those between it and the point, so 5.1 under "#.#0" is 5.10, while
// '#' places drop trailing zeros but leave the point, as in "5.". Integer digits beyond the places
// are kept as long as there is at least one integer place; with none, as in ".##", they vanish.
INSTANTIATE_TEST_SUITE_P(
    PlacesAndSigns, FormatNumberTable,
    testing::Values(FormatCase{"ZeroPadded", 5, "000", "005"},
                    FormatCase{"NegativeRoundsToZero", -0.4L, "#", "0"},
                    FormatCase{"NegativeWithFraction", -5, "#.0", "-5.0"},
                    FormatCase{"Grouping", 123456789, "#,##0.00", "123,456,789.00"},
                    FormatCase{"GroupingWithZeroPads", 5, "0,000", "0,005"},
                    FormatCase{"OptionalFractionPlaces", 5.1L, "0.##", "5.1"},
                    FormatCase{"PaddedLastFractionPlace", 5.1L, "#.#0", "5.10"},
                    FormatCase{"AllFractionPlacesVanish", 5, "#.##", "5."},
                    FormatCase{"FractionOnly", 0.05L, ".##", ".05"},
                    FormatCase{"NoIntegerPlaceShowsNoIntegerDigits", 5, ".##", "."},
                    FormatCase{"MoreDigitsThanPlacesAreNotCut", 123456, "#", "123456"},
                    FormatCase{"SignBeforeLiteralSign", -12, "-#", "--12"}),
    [](const testing::TestParamInfo<FormatCase>& instance) { return std::string(instance.param.name); });

// The number of integer places sets the mantissa: 123.456 is 1.2E+2 with one place and 12.3E+1
// with two. A shown exponent sign uses up one exponent place, so "E+00" gives E+0 while "E-00"
// gives E01 for a positive exponent. Without a sign after it, or with no place before it, the E
// does not start an exponent: "0E0" then has two ordinary places and shows 0E5.
INSTANTIATE_TEST_SUITE_P(
    Exponent, FormatNumberTable,
    testing::Values(FormatCase{"OneIntegerPlace", 123.456L, "0.0E+0", "1.2E+2"},
                    FormatCase{"TwoIntegerPlaces", 123.456L, "00.0E+0", "12.3E+1"},
                    FormatCase{"SignTakesAnExponentPlace", 5, "0.00E+00", "5.00E+0"},
                    FormatCase{"MinusModeShowsNoPlus", 12, "0.00E-00", "1.20E01"},
                    FormatCase{"CarryRaisesTheExponent", 9.96L, "0.0E+0", "1.0E+1"},
                    FormatCase{"CarryToExponentZero", 0.996L, "0.0E+0", "1.0E+0"},
                    FormatCase{"CarryToExponentZeroMinusMode", 0.996L, "0.0E-0", "1.0E0"},
                    FormatCase{"NegativeExponent", 0.00123L, "0.0E-0", "1.2E-3"},
                    FormatCase{"NegativeMantissa", -123.456L, "0.0E+0", "-1.2E+2"},
                    FormatCase{"ExponentWithoutPlaces", 5, "0E+", "5E"},
                    FormatCase{"ExponentBeforePlaces", 5, "E+0", "+5"},
                    FormatCase{"ExponentWithoutSign", 5, "0E0", "0E5"},
                    FormatCase{"LongExponentIsNotCut", 1e-300L, "0E-0", "1E-300"}),
    [](const testing::TestParamInfo<FormatCase>& instance) { return std::string(instance.param.name); });

// Only the first '%' multiplies by 100 and is shown. After '*' the next character fills what the
// places leave unused, the comma included: for 12 under "*x#,###" that is one x for the fill
// itself, one for the comma and two for the empty places.
INSTANTIATE_TEST_SUITE_P(
    MaskLanguage, FormatNumberTable,
    testing::Values(FormatCase{"Percent", 0.5L, "0%", "50%"}, FormatCase{"SecondPercentIgnored", 5, "#%%", "500%"},
                    FormatCase{"PercentOfZero", 0, "0%", "0%"},
                    FormatCase{"Fill", 12, "*x#,###", "xxxx12"}, FormatCase{"FillGrouped", 12345, "*x#,###", "x12,345"},
                    FormatCase{"FillWithStar", 5, "**", "*5"},
                    FormatCase{"QuotedLiteral", 5, "\"abc\"#", "abc5"},
                    FormatCase{"EscapedLiteral", 5, "\\a#", "a5"},
                    FormatCase{"UnquotedLettersIgnored", 5, "abc#", "5"},
                    FormatCase{"Parentheses", 5, "(#)", "(5)"}, FormatCase{"LeadingComma", 5, ",#", ",5"},
                    FormatCase{"TrailingStar", 5, "#*", "5*"}, FormatCase{"LiteralsOnly", 5, "$", "$"},
                    FormatCase{"NegativeLiteralsOnly", -5, "$", "$"},
                    FormatCase{"NothingShown", 5, "x", ""}),
    [](const testing::TestParamInfo<FormatCase>& instance) { return std::string(instance.param.name); });

// Sections stand in the order positive, negative, zero. A negative section is given the magnitude
// and has to show the sign itself, as "(#)" does; when it is empty the first section serves and
// the sign is added, so -12 gives "-12".
INSTANTIATE_TEST_SUITE_P(
    Sections, FormatNumberTable,
    testing::Values(FormatCase{"NegativeSection", -5, "#;(#);\"zero\"", "(5)"},
                    FormatCase{"ZeroSection", 0, "#;(#);\"zero\"", "zero"},
                    FormatCase{"PositiveSection", 5, "#;(#);\"zero\"", "5"},
                    FormatCase{"EmptyNegativeSectionKeepsSign", -12, "#;;\"z\"", "-12"},
                    FormatCase{"NegativeSectionFormatsMagnitude", -5, ";#", "5"}),
    [](const testing::TestParamInfo<FormatCase>& instance) { return std::string(instance.param.name); });

// Faults of the rendering as first described, mended here.
INSTANTIATE_TEST_SUITE_P(
    Mended, FormatNumberTable,
    testing::Values(
        // A one-digit negative keeps its sign; a lone '0' still shows none.
        FormatCase{"OneDigitNegative", -5, "#", "-5"}, FormatCase{"OneDigitNegativeRoundsToZero", -0.4L, "#", "0"},
        // A '0'-padded integer place shows its '0'; the sign goes in front.
        FormatCase{"SignBeforeZeroPads", -12, "000", "-012"}, FormatCase{"SignBeforeManyZeroPads", -12, "00000", "-00012"},
        FormatCase{"SignAfterLiteral", -12, "$000", "$-012"}, FormatCase{"OneDigitBeforeZeroPad", -5, "00", "-05"},
        FormatCase{"SignTakesOptionalPlaceNextToDigits", -5, "#00", "-05"},
        FormatCase{"FillPlaceStillTakesTheSign", -12, "*x#,###", "xxx-12"},
        // Nor does an optional place between the digits and a '0' pad.
        FormatCase{"OptionalPlaceRightOfAZeroPad", -5, "0##", "-05"},
        FormatCase{"OptionalPlaceRightOfAZeroPadAfterLiteral", -5, "$0##", "$-05"},
        FormatCase{"NoCommaLeftOfTheSign", -12, "0#,##0", "-012"},
        FormatCase{"PlaceLeftOfTheZeroPadsTakesTheSign", -5, "#0", "-5"},
        FormatCase{"PlaceLeftOfTheLeftmostZeroPadTakesTheSign", -5, "#0##", "-05"},
        // A sign left when the items run out goes in front of the mantissa.
        FormatCase{"SignInFrontOfFractionOnly", -0.04L, ".00", "-.04"},
        FormatCase{"SignInFrontOfExponentMantissa", -0.04L, ".0E+0", "-.4E-1"},
        // No ',' with nothing to its left.
        FormatCase{"NoLeadingComma", 5, "0,00", "005"}, FormatCase{"NoLeadingCommaWithFraction", 5, "#,000.00", "005.00"},
        FormatCase{"NoLeadingCommaBeforeOptionalPlace", 5, "#0,00", "005"},
        FormatCase{"NegativeWithoutLeadingComma", -5, "#0,00", "-005"},
        FormatCase{"CommaBetweenZeroPads", 5, "0,000", "0,005"}),
    [](const testing::TestParamInfo<FormatCase>& instance) { return std::string(instance.param.name); });

// NaN and the unnormal show as zero yet take the negative section, hence "(0)". The
// pseudo-denormal takes the first section: the zero section "z" would have shown nothing. Infinity
// starts as nines with the point at 999, that is 9.99...E+998, and rounding to two places carries
// it to 1.00E+999.
INSTANTIATE_TEST_SUITE_P(
    SpecialValues, FormatNumberTable,
    testing::Values(FormatCase{"NotANumber", kNaN, "#.00", "0.00"},
                    FormatCase{"NotANumberTakesTheNegativeSection", kNaN, "#;(#)", "(0)"},
                    FormatCase{"Unnormal", ExtendedFromBits(0x3FFF, 0x4000000000000000u), "0.0", "0.0"},
                    FormatCase{"UnnormalTakesTheNegativeSection", ExtendedFromBits(0x3FFF, 0x4000000000000000u),
                               "#;(#)", "(0)"},
                    FormatCase{"PseudoDenormal", ExtendedFromBits(0x0000, 0x8000000000000000u), "#;(#);z", "0"},
                    FormatCase{"InfinityInExponentForm", std::numeric_limits<long double>::infinity(), "0.00E+0",
                               "1.00E+999"}),
    [](const testing::TestParamInfo<FormatCase>& instance) { return std::string(instance.param.name); });

TEST(FormatNumber, InfinityShowsItsNinesAndZeros) {
  const std::string text = Format(-std::numeric_limits<long double>::infinity(), "#");
  // The point position of 999 asks for 999 integer digits: 19 nines are available and 980 zeros
  // make up the rest.
  EXPECT_EQ(text, "-" + std::string(19, '9') + std::string(980, '0'));
}

// "$", "-" when negative, the magnitude with ',' between groups of three, ".00".
std::string CurrencyText(int amount) {
  // The sign is taken off first, so that GroupThousands sees digits only and no comma can land
  // next to a '-'.
  const std::string magnitude = std::to_string(amount < 0 ? -amount : amount);
  // The first piece has to be a std::string, since two character pointers cannot be added.
  return std::string("$") + (amount < 0 ? "-" : "") + GroupThousands(magnitude) + ".00";
}

TEST(FormatNumber, CurrencyTextOfEveryAmount) {
  for (int amount = -1000; amount <= 1000; ++amount) {
    // ASSERT rather than EXPECT, so that a broken rule stops at the first amount instead of
    // reporting up to 2001 of them.
    ASSERT_EQ(Format(amount, "$#,.00"), CurrencyText(amount)) << amount;
  }
  // The rule's own examples, so that it cannot drift with the code.
  EXPECT_EQ(CurrencyText(-1000), "$-1,000.00");
  // Three digits take no comma; together with -1000 this pins the point where grouping begins.
  EXPECT_EQ(CurrencyText(-999), "$-999.00");
  EXPECT_EQ(CurrencyText(0), "$0.00");
  EXPECT_EQ(CurrencyText(1000), "$1,000.00");
}

TEST(FormatNumber, ColumnSevenOfARun) {
  // The generator's state is shared, so without the reset the amounts would depend on which tests
  // ran before.
  ResetRandomGenerator();
  std::string first;
  std::string last;
  for (int row = 1; row <= 50; ++row) {
    // Exactly one draw for each row: a further draw anywhere in the loop would shift the later
    // amounts and change the last text.
    const int32_t amount = RandomInRange(-1000, 1000);
    const std::string text = Format(amount, "$#,.00");
    EXPECT_EQ(text, CurrencyText(amount));
    if (row == 1) first = text;
    last = text;
  }
  // These two fixed texts tie the run to the generator's sequence. The comparison in the loop
  // would pass for any amounts in the range.
  EXPECT_EQ(first, "$938.00");
  EXPECT_EQ(last, "$718.00");
}

// The releases differ because an empty mask has no block to give back.
struct HeapCase {
  const char* name;
  std::string mask;
  int releases;  // the mask's block, when it has one
};

class FormatNumberHeap : public testing::TestWithParam<HeapCase> {};

TEST_P(FormatNumberHeap, TakesOnlyTheResultAndReleasesTheMask) {
  // Made before the counters are reset, so that the mask's own allocation is not counted.
  // FormatNumber takes the mask over, and the test must not free it.
  automation::AnsiText mask = MakeText(GetParam().mask);
  automation::ErrorState errors;
  ResetHeapCounts();
  automation::AnsiText result = FormatNumber(-938, mask, errors);
  // Copied before the result is freed below, or that release would be counted as well.
  const HeapCounts counts = CurrentHeapCounts();
  // The one allocation is the result's, so working texts must not come from this heap.
  EXPECT_EQ(counts.allocations, 1);
  EXPECT_EQ(counts.releases, GetParam().releases);
  EXPECT_EQ(errors.Count(), 0);
  // The result belongs to the caller.
  automation::FreeText(result);
}

TEST_P(FormatNumberHeap, FailedAllocationRecordsErrorSeven) {
  automation::AnsiText mask = MakeText(GetParam().mask);
  automation::ErrorState errors;
  ResetHeapCounts();
  // Set after the mask exists, or making the mask would use up the failure. Since FormatNumber
  // allocates only once, it is the result's allocation that fails.
  FailNextAllocation();
  automation::AnsiText result = FormatNumber(-938, mask, errors);
  // A failure gives a null text and one recorded error, not an exception or a partial text.
  EXPECT_EQ(automation::TextBytes(result), nullptr);
  EXPECT_EQ(errors.Last(), automation::kErrorOutOfTextMemory);
  EXPECT_EQ(errors.Count(), 1);
  // The mask is released on this path too, as often as on success; otherwise each failed call
  // would leak it.
  EXPECT_EQ(CurrentHeapCounts().releases, GetParam().releases);
}

// Both heap tests run with each of these masks. The value is -938, so ";#" is formatted by its
// second section, the one for negatives.
INSTANTIATE_TEST_SUITE_P(Paths, FormatNumberHeap,
                         testing::Values(HeapCase{"Masked", "$#,.00", 1}, HeapCase{"EmptyMask", "", 0},
                                         HeapCase{"EmptySection", ";#", 1}),
                         [](const testing::TestParamInfo<HeapCase>& instance) { return std::string(instance.param.name); });

// An empty result has the same null bytes as a failed allocation, so callers can tell them apart
// only by the recorded errors.
TEST(FormatNumber, EmptyResultIsNoFailure) {
  automation::ErrorState errors;
  ResetHeapCounts();
  // The letter x is an unquoted one that the mask ignores, so nothing is left to show. The mask is
  // made after the reset here and its allocation is counted, which is why only the releases are
  // checked.
  EXPECT_EQ(automation::TextBytes(FormatNumber(5, MakeText("x"), errors)), nullptr);
  EXPECT_EQ(errors.Count(), 0);
  // The single release is the mask's; the null result has no block to free.
  EXPECT_EQ(CurrentHeapCounts().releases, 1);
}

}  // namespace

}  // namespace numtext
