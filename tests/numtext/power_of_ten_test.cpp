#include "power_of_ten.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace numtext {

namespace {

TEST(PowerOfTenTable, EntriesAreTheNearestExtendedValues) {
  // strtold rounds a decimal text correctly, independently of the compiler.
  long double exact = 1;
  for (int i = 0; i < 8; ++i, exact *= 10) EXPECT_EQ(kPowerOfTenTable.exact[i], exact);
  for (int i = 0; i < 10; ++i) {
    const std::string text = "1e" + std::to_string(8 << i);
    EXPECT_EQ(kPowerOfTenTable.binary[i], std::strtold(text.c_str(), nullptr)) << text;
  }
  EXPECT_EQ(kPowerOfTenTable.scaledIntegerBound, 1e18L);
}

TEST(ScaleByPowerOfTen, ExactPowersStayExact) {
  // 10^27 = 2^27 * 5^27 and 5^27 < 2^64: every product on the way is exact.
  EXPECT_EQ(ScaleByPowerOfTen(1, 27), 1e27L);
  EXPECT_EQ(ScaleByPowerOfTen(3, 7), 30000000.0L);
  EXPECT_EQ(ScaleByPowerOfTen(12.5L, 0), 12.5L);
  EXPECT_EQ(ScaleByPowerOfTen(1e27L, -27), 1);
}

TEST(ScaleByPowerOfTen, NegativePowersDivide) {
  // One correctly rounded division; a multiplication by a rounded reciprocal
  // misses these.
  EXPECT_EQ(ScaleByPowerOfTen(1, -1), 1.0L / 10);
  EXPECT_EQ(ScaleByPowerOfTen(1, -27), 1.0L / 1e27L);
  EXPECT_EQ(ScaleByPowerOfTen(7, -3), 7.0L / 1000);
}

TEST(ScaleByPowerOfTen, PowersBeyondTheLargestEntry) {
  // Beyond 10^4096 one step divides or multiplies by it first.
  const long double large = ScaleByPowerOfTen(1, 4900);
  EXPECT_NEAR(static_cast<double>(large / 1e4900L), 1.0, 1e-17);
  const long double small = ScaleByPowerOfTen(1, -4900);
  EXPECT_NEAR(static_cast<double>(small / 1e-4900L), 1.0, 1e-17);
  EXPECT_EQ(ScaleByPowerOfTen(5, 4097), 5 * 1e4096L * 10);
}

}  // namespace

}  // namespace numtext
