/*
 * Checks the digits, the place of the decimal point and the sign that DecimalDigits gives for a
 * long double and a wanted count. A table covers ties, carries, counts beyond the available
 * digits, and zeros, infinities and unusual 80-bit patterns; a loop then covers small whole
 * numbers at 15 digits. The value reads as 0.digits times ten to the point position, so 938 is
 * "938" with the point at 3.
 */
#include "decimal_digits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "numtext_test_support.h"

namespace numtext {

namespace {

struct DigitsCase {
  const char* name;
  long double value;
  int count;
  std::string digits;
  int pointPosition;
  bool negative;
};

std::string Nines(int n) { return std::string(static_cast<size_t>(n), '9'); }
std::string Zeros(int n) { return std::string(static_cast<size_t>(n), '0'); }

class DecimalDigitsTable : public testing::TestWithParam<DigitsCase> {};

TEST_P(DecimalDigitsTable, GivesDigitsAndPoint) {
  const DigitsCase& c = GetParam();
  // One char more than the count leaves room for the terminator. The 'x' filling makes a place
  // that was never written show up in the comparison.
  std::vector<char> buffer(static_cast<size_t>(c.count) + 1, 'x');
  const DecimalDigitsResult result = DecimalDigits(c.value, c.count, buffer.data());
  // Read up to the terminator, so the length is checked too: a count of 4932 yields just 19
  // characters.
  EXPECT_EQ(std::string(buffer.data()), c.digits);
  EXPECT_EQ(result.pointPosition, c.pointPosition);
  EXPECT_EQ(result.negative, c.negative);
}

const long double kInfinity = std::numeric_limits<long double>::infinity();

// Rounding looks at one digit past the count and sends a tie to the even digit: 0.1251 to two
// digits stays "12", although more follows the 5. In 995 the 5 follows an odd 9, so 99 becomes
// 100, written "10" with the point moved from 3 to 4. The names become test names, so they must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rows, DecimalDigitsTable,
    testing::Values(
        DigitsCase{"TieKeepsEvenDigit", 0.125L, 2, "12", 0, false},
        DigitsCase{"TieRoundsOddDigitUp", 0.375L, 2, "38", 0, false},
        DigitsCase{"OnlyTheRoundingDigitCounts", 0.1251, 2, "12", 0, false},
        DigitsCase{"OneDigitTieDown", 4.5L, 1, "4", 1, false},
        DigitsCase{"OneDigitTieUp", 5.5L, 1, "6", 1, false},
        DigitsCase{"CarryOutOfTheFirstDigit", 995, 2, "10", 4, false},
        DigitsCase{"ManyDigitsGiveEighteenAndAZero", 938, 4932, "9380000000000000000", 3, false},
        DigitsCase{"TwentyDigitsAreNotRounded", 1.0L / 3, 20, "3333333333333333330", 0, false},
        DigitsCase{"NineteenDigitsAreNotRounded", 2.0L / 3, 19, "6666666666666666670", 0, false},
        DigitsCase{"Zero", 0, 15, Zeros(15), 1, false},
        DigitsCase{"NegativeZeroHasNoSign", -0.0L, 3, "000", 1, false},
        DigitsCase{"NegativeInfinity", -kInfinity, 3, "999", 999, true},
        DigitsCase{"InfinityFillsTheCount", kInfinity, 40, Nines(40), 999, false},
        DigitsCase{"NegativeValue", -938, 3, "938", 3, true},
        DigitsCase{"NotANumber", -std::numeric_limits<long double>::quiet_NaN(), 5, "00000", 1, false},
        DigitsCase{"Denormal", ExtendedFromBits(0x0000, 1), 4, "0000", 1, false},
        DigitsCase{"PseudoDenormal", ExtendedFromBits(0x8000, 0x8000000000000000u), 4, "0000", 1, false},
        DigitsCase{"Unnormal", ExtendedFromBits(0x3FFF, 0x4000000000000000u), 4, "0000", 1, false},
        DigitsCase{"PseudoInfinity", ExtendedFromBits(0xFFFF, 0), 4, "0000", 1, false},
        DigitsCase{"InfinityIsJudgedByTheTopSixteenBits", ExtendedFromBits(0x7FFF, 0x8000000000000001u), 2, "99",
                   999, false},
        DigitsCase{"SmallestNormal", std::numeric_limits<long double>::min(), 6, "336210", -4931, false},
        DigitsCase{"LargestFinite", std::numeric_limits<long double>::max(), 6, "118973", 4933, false},
        DigitsCase{"EstimateOneTooLow", 9.99L, 3, "999", 1, false},
        DigitsCase{"ScaledValueRoundsToTheBound", std::nextafter(1.0L, 0.0L), 5, "10000", 1, false}),
    [](const testing::TestParamInfo<DigitsCase>& instance) { return std::string(instance.param.name); });

TEST(DecimalDigits, FifteenDigitsOfTheRowNumbers) {
  // Fifteen digits and the terminator.
  char buffer[16];
  for (int row = 1; row <= 50; ++row) {
    const DecimalDigitsResult result = DecimalDigits(row, 15, buffer);
    const std::string text = std::to_string(row);
    // Row 7 gives "7" and 14 zeros with the point at 1, row 50 gives "50" and 13 zeros with the
    // point at 2.
    EXPECT_EQ(std::string(buffer), text + Zeros(15 - static_cast<int>(text.size())));
    EXPECT_EQ(result.pointPosition, static_cast<int>(text.size()));
  }
}

}  // namespace

}  // namespace numtext
