// A number as the decimal digits the application keeps of it: 15 significant digits, rounded
// half away from zero where fewer are shown, so that 2.675 shows as 2.68 as it was typed.
#pragma once

#include <string>

namespace celltext {

// A positive number as significant digits d1 d2 d3 ... standing for d1.d2d3... × 10^exponent,
// without trailing zeros; no digits stand for zero.
struct SignificantDigits {
  std::string digits;
  int exponent = 0;
};

inline constexpr int kKeptDigits = 15;

// The digits of a finite magnitude (zero or positive).
SignificantDigits DigitsOf(double magnitude);

// Rounded half away from zero to `keep` significant digits; no digits when it rounds to zero.
SignificantDigits RoundTo(SignificantDigits number, int keep);

// The digits before the decimal point (none for a number below 1) and exactly `decimals`
// digits after it, of a number already rounded to those decimals.
struct DecimalParts {
  std::string integer;
  std::string fraction;
};
DecimalParts DecimalPartsOf(const SignificantDigits& number, int decimals);

}  // namespace celltext
