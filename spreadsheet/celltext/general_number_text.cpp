#include "celltext/general_number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "significant_digits.h"

namespace celltext {
namespace {

// Numbers below 10^-4 show in scientific form even where decimals would fit.
constexpr int kSmallestDecimalExponent = -4;

std::string DecimalText(const SignificantDigits& number) {
  const int decimals = std::max(static_cast<int>(number.digits.size()) - number.exponent - 1, 0);
  const DecimalParts parts = DecimalPartsOf(number, decimals);
  std::string text = parts.integer.empty() ? "0" : parts.integer;
  return parts.fraction.empty() ? text : text + "." + parts.fraction;
}

std::string ExponentText(int exponent) {
  char text[16];  // room for any int
  std::snprintf(text, sizeof text, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return text;
}

std::string ScientificText(const SignificantDigits& number) {
  std::string mantissa = number.digits.substr(0, 1);
  if (number.digits.size() > 1) {
    mantissa += '.';
    mantissa.append(number.digits, 1);
  }
  return mantissa + ExponentText(number.exponent);
}

// Decimals with as many fraction digits as the room leaves; empty when the
// integer part does not fit or the number would show as 0.
std::string FittingDecimal(const SignificantDigits& number, int room) {
  const int integerDigits = std::max(number.exponent + 1, 1);
  if (integerDigits > room) return {};
  const int fractionDigits = std::max(room - integerDigits - 1, 0);
  const SignificantDigits rounded = RoundTo(number, number.exponent + 1 + fractionDigits);
  if (rounded.digits.empty()) return {};
  std::string text = DecimalText(rounded);
  return static_cast<int>(text.size()) <= room ? text : std::string();
}

std::string FittingScientific(const SignificantDigits& number, int room) {
  // Rounding may carry into the exponent (9.99E+99 to 1E+100), so the
  // exponent's width is taken from the rounded number.
  for (int keep = room; keep >= 1; --keep) {
    const SignificantDigits rounded = RoundTo(number, keep);
    std::string text = ScientificText(rounded);
    if (static_cast<int>(text.size()) <= room) return text;
  }
  return {};
}

}  // namespace

std::string GeneralNumberText(double value, int maxCharacters) {
  if (!std::isfinite(value)) return "#NUM!";
  if (value == 0) return maxCharacters >= 1 ? "0" : "";
  const std::string sign = value < 0 ? "-" : "";
  const int room = maxCharacters - static_cast<int>(sign.size());
  const SignificantDigits number = DigitsOf(std::fabs(value));
  std::string text;
  if (number.exponent >= kSmallestDecimalExponent) text = FittingDecimal(number, room);
  if (text.empty()) text = FittingScientific(number, room);
  return text.empty() ? text : sign + text;
}

}  // namespace celltext
