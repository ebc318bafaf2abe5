// Arbitrary 80-bit patterns and mask bytes for FormatNumber and
// PlainNumberText. The first ten bytes are the value (significand, then sign
// and exponent, little-endian), so pseudo-denormals, unnormals,
// pseudo-infinities and NaNs all come up; the rest is the mask. Besides the
// sanitizers, the plain text of a normal value must read back close to it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "numtext/format_number.h"
#include "numtext/numeric_mode.h"
#include "numtext/plain_number_text.h"

using namespace automation;
using namespace numtext;

namespace {

constexpr size_t kValueBytes = 10;

long double ValueFrom(const uint8_t* data) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, data, kValueBytes);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// Exponent field neither 0 nor all ones, integer bit set; pseudo-denormals
// (exponent field 0) have the digits of zero, whatever their value.
bool IsNormal(const uint8_t* data) {
  const unsigned exponentField = (data[8] | (data[9] << 8)) & 0x7FFFu;
  return exponentField != 0 && exponentField != 0x7FFFu && (data[7] & 0x80u) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetNumericMode();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kValueBytes) return 0;
  const long double value = ValueFrom(data);

  AnsiText plain = PlainNumberText(value);
  const uint32_t plainLength = TextLength(plain);
  if (plainLength == 0 || plainLength > kPlainNumberTextMax) std::abort();
  // 15 significant digits read back lie within half a unit of the 15th digit.
  if (IsNormal(data)) {
    char text[kPlainNumberTextMax + 1] = {};
    std::memcpy(text, TextBytes(plain), plainLength);
    const long double readBack = std::strtold(text, nullptr);
    if (!(std::fabs(readBack - value) <= std::fabs(value) * 6e-15L)) std::abort();
  }
  FreeText(plain);

  const size_t maskLength = size - kValueBytes;
  AnsiText mask = AllocText(static_cast<uint32_t>(maskLength));
  if (maskLength > 0) std::memcpy(TextBytes(mask), data + kValueBytes, maskLength);
  ErrorState errors;
  AnsiText text = FormatNumber(value, mask, errors);
  if (errors.Count() != 0 || TextLength(text) > kLongestFormattedText) std::abort();
  FreeText(text);
  return 0;
}
