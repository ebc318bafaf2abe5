#include "variant_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace platform {
namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Scans the text into the plain form from_chars reads ("-1234.5e6"), and
// estimates the decimal magnitude to tell overflow from underflow.
struct ScannedNumber {
  std::string plain;
  long magnitude = 0;  // position of the first significant digit, plus the exponent
};

bool Scan(std::u16string_view text, ScannedNumber& number) {
  size_t i = 0, end = text.size();
  while (i < end && IsSpace(text[i])) ++i;
  while (end > i && IsSpace(text[end - 1])) --end;
  if (i < end && (text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-') number.plain += '-';
    ++i;
  }
  if (i < end && text[i] == u'$') ++i;

  bool anyDigit = false, significant = false;
  long leadingFractionZeros = 0, integerDigits = 0;
  for (; i < end && (IsDigit(text[i]) || (text[i] == u',' && anyDigit)); ++i) {
    if (text[i] == u',') continue;
    anyDigit = true;
    significant = significant || text[i] != u'0';
    if (significant) ++integerDigits;
    number.plain += static_cast<char>(text[i]);
  }
  if (i < end && text[i] == u'.') {
    number.plain += '.';
    for (++i; i < end && IsDigit(text[i]); ++i) {
      anyDigit = true;
      if (!significant && text[i] == u'0') ++leadingFractionZeros;
      significant = significant || text[i] != u'0';
      number.plain += static_cast<char>(text[i]);
    }
  }
  if (!anyDigit) return false;

  long exponent = 0;
  if (i < end && (text[i] == u'e' || text[i] == u'E')) {
    number.plain += 'e';
    ++i;
    if (i < end && (text[i] == u'+' || text[i] == u'-')) number.plain += static_cast<char>(text[i++]);
    if (i == end || !IsDigit(text[i])) return false;
    bool negative = number.plain.back() == '-';
    for (; i < end && IsDigit(text[i]); ++i) {
      number.plain += static_cast<char>(text[i]);
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - u'0');
    }
    if (negative) exponent = -exponent;
  }
  number.magnitude = (integerDigits > 0 ? integerDigits : -leadingFractionZeros) + exponent;
  return i == end;
}

}  // namespace

namespace {

template <typename Number>
HRESULT ParseAs(std::u16string_view text, Number& value) {
  ScannedNumber number;
  if (!Scan(text, number)) return DISP_E_TYPEMISMATCH;
  const char* first = number.plain.data();
  const char* last = first + number.plain.size();
  auto [stop, error] = std::from_chars(first, last, value);
  if (error == std::errc::result_out_of_range) {
    if (number.magnitude > 0) return DISP_E_OVERFLOW;
    value = number.plain.front() == '-' ? -0.0 : 0.0;
    return S_OK;
  }
  return (error == std::errc() && stop == last) ? S_OK : DISP_E_TYPEMISMATCH;
}

}  // namespace

HRESULT ParseNumberText(std::u16string_view text, double& value) { return ParseAs(text, value); }

HRESULT ParseNumberText(std::u16string_view text, long double& value) { return ParseAs(text, value); }

std::string WholeNumberText(long double value) {
  char text[24];
  char* end = value < 0 ? std::to_chars(text, text + sizeof text, static_cast<int64_t>(value)).ptr
                        : std::to_chars(text, text + sizeof text, static_cast<uint64_t>(value)).ptr;
  return {text, end};
}

std::string NumberText(double value, int significantDigits) {
  if (std::isnan(value)) return "1.#QNAN";
  if (std::isinf(value)) return value < 0 ? "-1.#INF" : "1.#INF";
  if (value == 0) return "0";  // negative zero included
  // %G switches to exponent form below 1E-4 and from 1E+digits on, with at
  // least two exponent digits, as automation writes numbers.
  char text[40];
  std::snprintf(text, sizeof text, "%.*G", significantDigits, value);
  return text;
}

}  // namespace platform
