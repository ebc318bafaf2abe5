/*
 * Checks the text a number gets in General format when only a given count of characters is
 * available. Each table row runs through one shared test body that compares the exact text,
 * grouped into ordinary width, narrow room and values that are not finite. A separate loop tests
 * only the length limit, across awkward values and each room from 1 to 11.
 */
#include "celltext/general_number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace celltext {
namespace {

// The room counts sign, decimal point and exponent too: -2/3 in 11 keeps eight decimals where 2/3
// keeps nine. An empty text is expected when no form fits.
struct GeneralCase {
  double value;
  int maxCharacters;
  const char* text;
};

class GeneralNumberTextTest : public testing::TestWithParam<GeneralCase> {};

TEST_P(GeneralNumberTextTest, ShowsTheApplicationsText) {
  const GeneralCase& c = GetParam();
  EXPECT_EQ(GeneralNumberText(c.value, c.maxCharacters), c.text)
      << c.value << " in " << c.maxCharacters << " characters";
}

// Rounding comes before the choice of form: 99999999999.5 has 11 integer digits but rounds to 12,
// so it is shown as 1E+11.
INSTANTIATE_TEST_SUITE_P(
    DefaultColumn, GeneralNumberTextTest,
    testing::Values(
        // The program's column 6.
        GeneralCase{1 / 10.0 + 1, 11, "1.1"}, GeneralCase{50 / 10.0 + 50, 11, "55"},
        GeneralCase{49 / 10.0 + 49, 11, "53.9"}, GeneralCase{54.9, 11, "54.9"}, GeneralCase{3 / 10.0 + 3, 11, "3.3"},
        // Binary noise below the 15 digits kept never shows.
        GeneralCase{0.1 + 0.2, 11, "0.3"}, GeneralCase{1.0 / 3, 11, "0.333333333"},
        GeneralCase{2.0 / 3, 11, "0.666666667"}, GeneralCase{-2.0 / 3, 11, "-0.66666667"},
        GeneralCase{0, 11, "0"}, GeneralCase{-0.0, 11, "0"}, GeneralCase{-5, 11, "-5"},
        GeneralCase{123456.7891234, 11, "123456.7891"},
        // The integer part fills the room, then scientific form takes over.
        GeneralCase{12345678901, 11, "12345678901"},
        GeneralCase{123456789012, 11, "1.23457E+11"},
        GeneralCase{1234567890123, 11, "1.23457E+12"},
        GeneralCase{-12345678901, 11, "-1.2346E+10"},
        GeneralCase{99999999999.5, 11, "1E+11"}, GeneralCase{9.99999999999, 11, "10"},
        GeneralCase{1e15, 11, "1E+15"}, GeneralCase{1e100, 11, "1E+100"},
        GeneralCase{9.999999999999e99, 11, "1E+100"},
        // Tiny numbers go scientific below 10^-4.
        GeneralCase{0.0001, 11, "0.0001"}, GeneralCase{0.000123456789012, 11, "0.000123457"},
        GeneralCase{0.00001, 11, "1E-05"}, GeneralCase{0.000012345, 11, "1.2345E-05"},
        GeneralCase{1e-300, 11, "1E-300"},
        GeneralCase{std::numeric_limits<double>::denorm_min(), 11, "4.9407E-324"}));

// 123456 in 4 gives nothing because even 1E+05 takes five characters, while 0.6 in 1 can still
// round to a single digit.
INSTANTIATE_TEST_SUITE_P(
    NarrowRoom, GeneralNumberTextTest,
    testing::Values(GeneralCase{1234.5678, 6, "1234.6"}, GeneralCase{123456789, 8, "1.23E+08"},
                    GeneralCase{0.6, 1, "1"},
                    GeneralCase{-0.5, 1, ""}, GeneralCase{123456, 4, ""},
                    GeneralCase{0, 0, ""}, GeneralCase{0.0001, 3, ""}));

INSTANTIATE_TEST_SUITE_P(
    NoFiniteNumber, GeneralNumberTextTest,
    testing::Values(GeneralCase{std::numeric_limits<double>::infinity(), 11, "#NUM!"},
                    GeneralCase{-std::numeric_limits<double>::infinity(), 11, "#NUM!"},
                    GeneralCase{std::nan(""), 11, "#NUM!"}));

// The values include both ends of the normal double range and numbers such as 999999.9999999 that
// gain a digit when rounded. An empty text passes as well.
TEST(GeneralNumberText, NeverExceedsItsRoom) {
  const double values[] = {1.0 / 7, -1.0 / 7, 98765.4321, -9.87654321e-7, 1.7976931348623157e308,
                           -2.2250738585072014e-308, 999999.9999999, 0.99999999999999};
  for (double value : values) {
    for (int room = 1; room <= 11; ++room) {
      EXPECT_LE(GeneralNumberText(value, room).size(), static_cast<std::size_t>(room))
          << value << " in " << room;
    }
  }
}

}  // namespace
}  // namespace celltext
