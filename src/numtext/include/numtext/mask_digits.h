// The digits a mask template places: the value's decimal digits rounded to
// the template's places, and the exponent text in exponent form.
#pragma once

#include "numtext/mask_template.h"

namespace numtext {

// DecimalDigits is asked for this many; only the first 19 carry digits, and
// every digit after them is '0', as far as any mask reaches.
inline constexpr int kRawDigitCount = 4932;
// The point position of the largest finite value, raised by two for percent.
inline constexpr int kMaxPointPosition = 4933 + 2;
// Integer digits, with one more for a carry, then at most one digit per item.
inline constexpr int kMaxDigitString = kMaxPointPosition + 1 + kMaxMaskItems;
// A sign and the digits of an exponent, |E| < 10^5.
inline constexpr int kMaxExponentText = 6;

struct MaskDigits {
  char buffer[kMaxDigitString + 1];  // the digit string, with room in front for an integer digit
  int start;
  int length;
  char exponent[kMaxExponentText];
  int exponentLength;
  bool minusPending;  // negative, and the digit string is not the single '0'

  const char* Digits() const { return buffer + start; }
};

MaskDigits PrepareMaskDigits(long double value, const MaskTemplate& maskTemplate);

}  // namespace numtext
