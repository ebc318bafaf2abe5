// Powers of ten in extended precision, for turning binary values into
// decimal digits.
#pragma once

#include <cstdint>

namespace numtext {

struct PowerOfTenTable {
  uint32_t exact[8];       // 10^0 .. 10^7
  long double binary[10];  // 10^(8 * 2^i), i = 0 .. 9, each the nearest representable value
  long double scaledIntegerBound;  // 10^18, exact
};

// Decimal literals are rounded to nearest by the compiler, which gives each
// entry its nearest extended value.
inline constexpr PowerOfTenTable kPowerOfTenTable = {
    {1u, 10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u},
    {1e8L, 1e16L, 1e32L, 1e64L, 1e128L, 1e256L, 1e512L, 1e1024L, 1e2048L, 1e4096L},
    1e18L,
};

// v * 10^n for abs(n) < 12288, in extended precision. A negative power is
// applied by dividing by the positive one, never through a reciprocal.
long double ScaleByPowerOfTen(long double v, int n);

}  // namespace numtext
