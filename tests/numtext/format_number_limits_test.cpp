// Masks and values beyond the working texts: a section compiles at most 5000
// characters, and whatever those give is shown whole.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "decimal_digits.h"
#include "numtext/format_number.h"
#include "numtext/mask_template.h"
#include "numtext_test_support.h"

namespace numtext {

namespace {

// The first `count` digits of value: its 18 significant digits, then zeros.
std::string LeadingDigits(long double value, int count) {
  char raw[20];
  DecimalDigits(value, 19, raw);
  std::string digits(raw, 18);
  digits.resize(static_cast<size_t>(count), '0');
  return digits;
}

const long double kLargest = std::numeric_limits<long double>::max();
const long double kSmallest = std::numeric_limits<long double>::min();

TEST(FormatNumberLimits, CharactersAfterTheFirstFiveThousandOfASectionAreIgnored) {
  const std::string mask = std::string(6000, '0') + ".00";
  EXPECT_EQ(Format(5, mask), std::string(kMaxMaskItems - 1, '0') + "5");
  // The other sections are still found.
  EXPECT_EQ(Format(-5, mask + ";(#)"), "(5)");
}

TEST(FormatNumberLimits, LargestValueShowsEveryIntegerDigit) {
  EXPECT_EQ(Format(kLargest, "#,##0"), GroupThousands(LeadingDigits(kLargest, 4933)));
}

TEST(FormatNumberLimits, LongestFixedText) {
  // Percent raises the largest value by two digits; 4995 fraction places follow.
  const std::string mask = "#,#%." + std::string(4995, '0');
  ASSERT_EQ(mask.size(), static_cast<size_t>(kMaxMaskItems));
  const std::string expected = "-" + GroupThousands(LeadingDigits(kLargest, 4935)) + "%." + std::string(4995, '0');
  EXPECT_EQ(Format(-kLargest, mask), expected);
}

TEST(FormatNumberLimits, LongestExponentMantissa) {
  const std::string mask = "0." + std::string(4994, '0') + "E+0";
  const std::string digits = LeadingDigits(kSmallest, 4995);
  EXPECT_EQ(Format(kSmallest, mask), digits.substr(0, 1) + "." + digits.substr(1) + "E-4932");
}

TEST(FormatNumberLimits, SmallestValueUnderManyFractionPlaces) {
  // 4931 zeros follow the point before the first digit.
  const std::string mask = "." + std::string(4999, '0');
  const std::string fraction = std::string(4931, '0') + LeadingDigits(kSmallest, 4999 - 4931);
  EXPECT_EQ(Format(kSmallest, mask), "." + fraction);
  EXPECT_EQ(Format(-kSmallest, mask), "-." + fraction);
  EXPECT_EQ(Format(kSmallest, "." + std::string(4900, '0')), "." + std::string(4900, '0'));
}

}  // namespace

}  // namespace numtext
