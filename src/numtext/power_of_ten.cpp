#include "power_of_ten.h"

namespace numtext {

namespace {

constexpr int kLargestBinaryPower = 4096;

}  // namespace

long double ScaleByPowerOfTen(long double v, int n) {
  const long double largest = kPowerOfTenTable.binary[9];
  if (n > kLargestBinaryPower) {
    v *= largest;
    n -= kLargestBinaryPower;
  } else if (n < -kLargestBinaryPower) {
    v /= largest;
    n += kLargestBinaryPower;
  }
  if (n == 0) return v;

  const int a = n < 0 ? -n : n;
  long double factor = kPowerOfTenTable.exact[a % 8];
  int bits = a / 8;
  for (int i = 0; bits != 0; ++i, bits >>= 1) {
    if (bits & 1) factor *= kPowerOfTenTable.binary[i];
  }
  return n > 0 ? v * factor : v / factor;
}

}  // namespace numtext
