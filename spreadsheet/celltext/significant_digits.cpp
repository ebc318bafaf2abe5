/*
 * Works on numbers as strings of decimal digits with an exponent, so that rounding sees decimal
 * digits and not binary ones. DigitsOf makes the string, RoundTo shortens it, and DecimalPartsOf
 * splits it at the point.
 */
#include "significant_digits.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace celltext {

SignificantDigits DigitsOf(double magnitude) {
  if (magnitude == 0) return {};
  char text[32];
  // The double nearest 2.675 lies just below it, but 15 digits print as 2.67500000000000, which
  // leaves 2675 for RoundTo.
  std::snprintf(text, sizeof text, "%.*e", kKeptDigits - 1, magnitude);
  SignificantDigits result;
  const char* e = text;
  for (; *e != 'e'; ++e) {
    if (*e != '.') result.digits.push_back(*e);
  }
  result.exponent = std::atoi(e + 1);
  result.digits.erase(result.digits.find_last_not_of('0') + 1);
  return result;
}

SignificantDigits RoundTo(SignificantDigits number, int keep) {
  if (keep >= static_cast<int>(number.digits.size())) return number;
  if (keep < 0) return {};
  const bool up = number.digits[keep] >= '5';
  number.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    for (; i >= 0 && number.digits[i] == '9'; --i) number.digits[i] = '0';
    if (i >= 0) {
      ++number.digits[i];
    } else {
      // A carry out of the first digit: 9.99 kept to two digits goes from 99 to 00 to 100,
      // exponent 1, then is trimmed to 1.
      number.digits.insert(number.digits.begin(), '1');
      ++number.exponent;
    }
  }
  number.digits.erase(number.digits.find_last_not_of('0') + 1);
  return number;
}

DecimalParts DecimalPartsOf(const SignificantDigits& number, int decimals) {
  DecimalParts parts;
  if (!number.digits.empty()) {
    const int size = static_cast<int>(number.digits.size());
    const int integerDigits = number.exponent + 1;
    if (integerDigits > 0) {
      parts.integer = number.digits.substr(0, std::min(size, integerDigits));
      parts.integer.append(std::max(integerDigits - size, 0), '0');
      if (size > integerDigits) parts.fraction = number.digits.substr(integerDigits);
    } else {
      // For 0.05 the digit is 5 and the exponent -2, so one zero goes in front: 05.
      parts.fraction = std::string(-integerDigits, '0') + number.digits;
    }
  }
  parts.fraction.resize(decimals, '0');
  return parts;
}

}  // namespace celltext
