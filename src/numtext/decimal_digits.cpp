#include "decimal_digits.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "power_of_ten.h"

namespace numtext {

namespace {

constexpr int kExponentBias = 16383;
constexpr int kExponentAllOnes = 32767;
constexpr int kSignificantDigits = 18;
// The 18 digits of the scaled integer and two '0' characters after them.
constexpr int kDigitCharacters = kSignificantDigits + 2;

struct ExtendedBits {
  uint64_t significand;
  int exponentField;
  bool negative;
};

ExtendedBits BitsOf(long double value) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof bytes);
  ExtendedBits bits;
  std::memcpy(&bits.significand, bytes, sizeof bits.significand);
  const unsigned signAndExponent = bytes[8] | (bytes[9] << 8);
  bits.exponentField = static_cast<int>(signAndExponent & 0x7FFFu);
  bits.negative = (signAndExponent & 0x8000u) != 0;
  return bits;
}

constexpr uint64_t kBillion = 1000000000u;

// "00" to "99", so that each division by 100 gives two digits.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

void WriteNineDigits(uint32_t n, char* out) {
  for (int i = 7; i > 0; i -= 2) {
    std::memcpy(out + i, &kDigitPairs[2 * (n % 100)], 2);
    n /= 100;
  }
  out[0] = static_cast<char>('0' + n);
}

DecimalDigitsResult FillDigits(char digit, int count, char* buffer, int pointPosition, bool negative) {
  std::memset(buffer, digit, static_cast<size_t>(count));
  buffer[count] = '\0';
  return {pointPosition, negative};
}

}  // namespace

bool AddOneToLastDigit(char* digits, int count) {
  for (int i = count - 1; i >= 0; --i) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

int WriteDecimal(unsigned n, char* out) {
  char reversed[10];
  int length = 0;
  do {
    reversed[length++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  for (int i = 0; i < length; ++i) out[i] = reversed[length - 1 - i];
  return length;
}

DecimalDigitsResult DecimalDigits(long double value, int count, char* buffer) {
  const ExtendedBits bits = BitsOf(value);
  if (bits.exponentField == 0) return FillDigits('0', count, buffer, 1, false);
  if (bits.exponentField == kExponentAllOnes) {
    if ((bits.significand >> 48) == 0x8000u) return FillDigits('9', count, buffer, 999, bits.negative);
    return FillDigits('0', count, buffer, 1, false);
  }

  // 19728 / 2^16 lies just below log10(2): the estimate is at most one off.
  // The shift of a negative product rounds towards minus infinity.
  int d = ((bits.exponentField - kExponentBias) * 19728) >> 16;
  long double x = std::rint(ScaleByPowerOfTen(std::fabs(value), 17 - d));
  const long double upper = kPowerOfTenTable.scaledIntegerBound;
  const long double lower = upper / 10;
  if (x >= upper) {
    x /= 10;
    ++d;
  } else if (x < lower) {
    x *= 10;
    --d;
  }
  // An unnormal (exponent set, integer bit clear) is no operand for the FPU:
  // its arithmetic gives a NaN, which ends here as not-a-number.
  if (!(x >= lower && x < upper)) return FillDigits('0', count, buffer, 1, false);

  // Two halves of nine digits: two short 32-bit division chains instead of one long 64-bit one.
  const uint64_t scaled = static_cast<uint64_t>(std::llrint(x));
  char characters[kDigitCharacters];
  WriteNineDigits(static_cast<uint32_t>(scaled / kBillion), characters);
  WriteNineDigits(static_cast<uint32_t>(scaled % kBillion), characters + 9);
  characters[kSignificantDigits] = '0';
  characters[kSignificantDigits + 1] = '0';

  const int taken = count + 1 < kDigitCharacters ? count + 1 : kDigitCharacters;
  const int outputs = taken - 1;
  const char rounding = characters[outputs];
  std::memcpy(buffer, characters, static_cast<size_t>(outputs));
  buffer[outputs] = '\0';

  const bool lastOdd = ((buffer[outputs - 1] - '0') & 1) != 0;
  if (rounding > '5' || (rounding == '5' && lastOdd)) {
    if (AddOneToLastDigit(buffer, outputs)) {
      buffer[0] = '1';
      ++d;
    }
  }
  return {d + 1, bits.negative};
}

}  // namespace numtext
