#include "numtext/mask_digits.h"

#include "decimal_digits.h"

namespace numtext {

namespace {

// DecimalDigits gives 18 significant digits and a '0'; zeros follow without end.
constexpr int kRawSignificant = 19;

class RawDigits {
 public:
  explicit RawDigits(const char* chars) : chars_(chars) {}

  // The digit at index k of 0.d1 d2 d3 ...; '0' before the first and after the 19th.
  char At(int k) const { return k >= 0 && k < kRawSignificant ? chars_[k] : '0'; }

  bool AllZero() const {
    for (int k = 0; k < kRawSignificant; ++k) {
      if (chars_[k] != '0') return false;
    }
    return true;
  }

  // Half to even over the whole remainder, when the digits from index dropped on go.
  bool RoundsUp(int dropped) const {
    const char r = At(dropped);
    if (r != '5') return r > '5';
    for (int k = dropped + 1 > 0 ? dropped + 1 : 0; k < kRawSignificant; ++k) {
      if (chars_[k] != '0') return true;
    }
    return ((At(dropped - 1) - '0') & 1) != 0;
  }

 private:
  const char* chars_;
};

// The integer digits and fractionPlaces fraction digits, rounded; no integer
// digits give the single integer digit '0'.
void PrepareFixedForm(const RawDigits& raw, int p, int fractionPlaces, MaskDigits& out) {
  const int first = p > 0 ? 0 : p;  // fraction digits of a value below 1 begin with -p zeros
  const int dropped = p + fractionPlaces;
  const int count = dropped - first;
  char* digits = out.buffer + 1;
  for (int k = 0; k < count; ++k) digits[k] = raw.At(first + k);
  const bool carried = raw.RoundsUp(dropped) && AddOneToLastDigit(digits, count);
  if (carried || p <= 0) {
    out.buffer[0] = carried ? '1' : '0';
    out.start = 0;
    out.length = count + 1;
  } else {
    out.start = 1;
    out.length = count;
  }
  out.exponentLength = 0;
}

void PrepareExponentForm(const RawDigits& raw, int p, const MaskTemplate& maskTemplate, MaskDigits& out) {
  const int count = maskTemplate.integerPlaces + maskTemplate.fractionPlaces;
  char* digits = out.buffer;
  for (int k = 0; k < count; ++k) digits[k] = raw.At(k);
  int exponent = p - maskTemplate.integerPlaces;
  if (raw.RoundsUp(count) && AddOneToLastDigit(digits, count)) {
    digits[0] = '1';
    ++exponent;
  }
  out.start = 0;
  out.length = count;

  int length = 0;
  if (exponent < 0) {
    out.exponent[length++] = '-';
  } else if (maskTemplate.exponentMode == ExponentMode::kPlus) {
    out.exponent[length++] = '+';
  }
  const unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
  out.exponentLength = length + WriteDecimal(magnitude, out.exponent + length);
}

}  // namespace

MaskDigits PrepareMaskDigits(long double value, const MaskTemplate& maskTemplate) {
  char rawChars[kRawDigitCount + 1];
  const DecimalDigitsResult result = DecimalDigits(value, kRawDigitCount, rawChars);
  const RawDigits raw(rawChars);
  int p = result.pointPosition;
  if (maskTemplate.percent && !raw.AllZero()) p += 2;

  MaskDigits out;
  if (maskTemplate.exponentMode == ExponentMode::kNone) {
    PrepareFixedForm(raw, p, maskTemplate.fractionPlaces, out);
  } else {
    PrepareExponentForm(raw, p, maskTemplate, out);
  }
  out.minusPending = result.negative && !(out.length == 1 && out.Digits()[0] == '0');
  return out;
}

}  // namespace numtext
