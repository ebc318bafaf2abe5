#include "numtext/plain_number_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "numtext_test_support.h"

namespace numtext {

namespace {

struct PlainCase {
  const char* name;
  long double value;
  const char* text;
};

class PlainNumberTextTable : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainNumberTextTable, GivesText) {
  EXPECT_EQ(TakeText(PlainNumberText(GetParam().value)), GetParam().text);
}

const long double kInfinity = std::numeric_limits<long double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Rows, PlainNumberTextTable,
    testing::Values(PlainCase{"Zero", 0, "0"}, PlainCase{"NegativeZero", -0.0L, "0"}, PlainCase{"MinusOne", -1, "-1"},
                    PlainCase{"Half", 0.5L, ".5"}, PlainCase{"MinusHalf", -0.5L, "-.5"},
                    PlainCase{"ThirdExtended", 1.0L / 3, ".333333333333333"},
                    PlainCase{"ThirdDouble", 1.0 / 3, ".333333333333333"},
                    PlainCase{"TwoThirds", 2.0L / 3, ".666666666666667"},
                    PlainCase{"FifteenNines", 999999999999999.0L, "999999999999999"},
                    PlainCase{"TenToTheFifteen", 1e15L, "1E+15"}, PlainCase{"TenToTheSixteen", 1e16L, "1E+16"},
                    PlainCase{"EighteenDigits", 123456789012345678.0L, "1.23456789012346E+17"},
                    PlainCase{"CarryThroughAllDigits", 9999999999999999.0L, "1E+16"},
                    PlainCase{"TieOnTheSixteenthDigit", 1.0000000000000051L, "1"},
                    PlainCase{"TenToTheMinusFifteen", 1e-15L, ".000000000000001"},
                    PlainCase{"TenToTheMinusSixteen", 1e-16L, "1E-16"},
                    PlainCase{"ZerosAfterThePointCount", 0.01234567890123456, "1.23456789012346E-2"},
                    PlainCase{"SmallPlain", 1.5e-10L, ".00000000015"},
                    PlainCase{"SmallExponent", 1.234e-14, "1.234E-14"}, PlainCase{"Huge", 1e300, "1E+300"},
                    PlainCase{"Tiny", 9.99e-206, "9.99E-206"},
                    PlainCase{"SinglePrecisionTenth", 0.1f, ".100000001490116"},
                    PlainCase{"PointInside", 123.25L, "123.25"}, PlainCase{"Hundred", 100, "100"},
                    PlainCase{"PlusInfinity", kInfinity, "9.99999999999999E+998"},
                    PlainCase{"MinusInfinity", -kInfinity, "-9.99999999999999E+998"},
                    PlainCase{"NotANumber", std::numeric_limits<long double>::quiet_NaN(), "0"},
                    PlainCase{"Denormal", ExtendedFromBits(0x8000, 5), "0"},
                    PlainCase{"LongestText", -1.23456789012345e-1000L, "-1.23456789012345E-1000"}),
    [](const testing::TestParamInfo<PlainCase>& instance) { return std::string(instance.param.name); });

TEST(PlainNumberText, RowNumbersArePlainDecimal) {
  for (int row = 1; row <= 50; ++row) EXPECT_EQ(TakeText(PlainNumberText(row)), std::to_string(row));
}

TEST(PlainNumberText, TakesOneBlockForItsText) {
  ResetHeapCounts();
  automation::AnsiText text = PlainNumberText(-1234.5L);
  EXPECT_EQ(CurrentHeapCounts().allocations, 1);
  EXPECT_EQ(TakeText(text), "-1234.5");
}

}  // namespace

}  // namespace numtext
