// Arbitrary 80-bit patterns and mask bytes for FormatNumber and
// PlainNumberText. The first ten bytes are the value (significand, then sign
// and exponent, little-endian), so pseudo-denormals, unnormals,
// pseudo-infinities and NaNs all come up; the rest is the mask.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "format_number.h"
#include "numeric_mode.h"
#include "plain_number_text.h"

namespace {

constexpr size_t kValueBytes = 10;

long double ValueFrom(const uint8_t* data) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, data, kValueBytes);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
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
  if (TextLength(plain) == 0 || TextLength(plain) > kPlainNumberTextMax) std::abort();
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
