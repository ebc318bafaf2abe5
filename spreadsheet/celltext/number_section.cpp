#include "number_section.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "celltext/general_number_text.h"
#include "significant_digits.h"

namespace celltext {
namespace {

// Which digit codes of a section stand for which part of the number, by their place in the codes.
struct Places {
  std::vector<std::size_t> integer, decimals, exponent, numerator, denominator;
  std::vector<std::size_t> groupingCommas, scaleCommas;
  int percents = 0;
  bool fraction = false;
  int fixedDenominator = 0;  // "# ?/8": the literal digits after the slash
};

bool IsDigit(const Code& code) { return code.kind == CodeKind::kDigit; }

int LeadingNumber(std::u16string_view text) {
  int number = 0;
  for (char16_t unit : text) {
    if (unit < u'0' || unit > u'9' || number > 100000) break;
    number = number * 10 + (unit - u'0');
  }
  return number;
}

// A fraction has digits, or a number, right after a slash that digits stand right before.
bool ReadFraction(const std::vector<Code>& codes, Places& places) {
  std::size_t slash = 0;
  for (; slash < codes.size() && codes[slash].kind != CodeKind::kSlash; ++slash) {
    if (codes[slash].kind == CodeKind::kPoint || codes[slash].kind == CodeKind::kExponent) return false;
  }
  if (slash == 0 || slash + 1 >= codes.size() || !IsDigit(codes[slash - 1])) return false;
  const Code& after = codes[slash + 1];
  if (after.kind == CodeKind::kLiteral) {
    places.fixedDenominator = LeadingNumber(after.text);
    if (places.fixedDenominator == 0) return false;
  } else if (!IsDigit(after)) {
    return false;
  }
  std::size_t first = slash;
  while (first > 0 && IsDigit(codes[first - 1])) --first;
  for (std::size_t i = first; i < slash; ++i) places.numerator.push_back(i);
  for (std::size_t i = 0; i < first; ++i) {
    if (IsDigit(codes[i])) places.integer.push_back(i);
  }
  for (std::size_t i = slash + 1; i < codes.size() && IsDigit(codes[i]); ++i) places.denominator.push_back(i);
  places.fraction = true;
  return true;
}

Places PlacesOf(const std::vector<Code>& codes) {
  Places places;
  for (const Code& code : codes) places.percents += code.kind == CodeKind::kPercent;
  if (ReadFraction(codes, places)) return places;
  enum { kInteger, kDecimals, kExponent } part = kInteger;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const Code& code = codes[i];
    if (code.kind == CodeKind::kPoint && part == kInteger) part = kDecimals;
    if (code.kind == CodeKind::kExponent) part = kExponent;
    if (!IsDigit(code)) continue;
    (part == kInteger ? places.integer : part == kDecimals ? places.decimals : places.exponent).push_back(i);
  }
  // A comma between integer digits groups thousands; one after the last digit of the
  // mantissa counts the number in thousands.
  const std::size_t lastMantissaDigit =
      !places.decimals.empty() ? places.decimals.back() : !places.integer.empty() ? places.integer.back() : 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (codes[i].kind != CodeKind::kComma || places.integer.empty() || i < places.integer.front()) continue;
    if (!places.integer.empty() && i < places.integer.back()) {
      places.groupingCommas.push_back(i);
    } else if (i > lastMantissaDigit && (places.exponent.empty() || i < places.exponent.front())) {
      places.scaleCommas.push_back(i);
    }
  }
  return places;
}

// What the integer digit codes show, right-aligned: the first code takes all digits beyond
// the others; a code without a digit shows "0" for 0, a space for ?, nothing for #.
void PlaceInteger(const std::vector<Code>& codes, const std::vector<std::size_t>& placeholders,
                  const std::string& digits, bool grouping, std::vector<std::u16string>& shown) {
  std::size_t left = digits.size();
  int positions = 0;
  for (std::size_t k = placeholders.size(); k-- > 0;) {
    std::u16string reversed;
    auto put = [&](char16_t unit) {
      if (grouping && positions > 0 && positions % 3 == 0) reversed += unit == u' ' ? u' ' : u',';
      reversed += unit;
      ++positions;
    };
    if (left > 0) {
      do put(static_cast<char16_t>(digits[--left]));
      while (k == 0 && left > 0);
    } else if (codes[placeholders[k]].text == u"0") {
      put(u'0');
    } else if (codes[placeholders[k]].text == u"?") {
      put(u' ');
    }
    shown[placeholders[k]].assign(reversed.rbegin(), reversed.rend());
  }
}

// What the decimal digit codes show, left-aligned: trailing zeros drop under #, become spaces
// under ?.
void PlaceDecimals(const std::vector<Code>& codes, const std::vector<std::size_t>& placeholders,
                   const std::string& digits, std::vector<std::u16string>& shown) {
  std::size_t kept = placeholders.size();
  while (kept > 0 && digits[kept - 1] == '0' && codes[placeholders[kept - 1]].text != u"0") --kept;
  for (std::size_t k = 0; k < placeholders.size(); ++k) {
    if (k < kept) shown[placeholders[k]] = std::u16string(1, static_cast<char16_t>(digits[k]));
    else if (codes[placeholders[k]].text == u"?") shown[placeholders[k]] = u" ";
  }
}

// The digits of a whole number, none for 0; doubles beyond 15 digits keep the 15 the
// application keeps.
std::string WholeDigits(double number) {
  const SignificantDigits digits = DigitsOf(number);
  return DecimalPartsOf(RoundTo(digits, digits.exponent + 1), 0).integer;
}

// The scientific form's exponent for the number's own: with n integer places of 0 alone the
// mantissa has n integer digits; with # or ? among them the exponent is a multiple of n.
int ScientificExponent(const std::vector<Code>& codes, const std::vector<std::size_t>& integer, int exponent) {
  const int places = static_cast<int>(integer.size());
  if (places == 0) return exponent + 1;
  const bool engineering =
      places > 1 && std::ranges::any_of(integer, [&](std::size_t i) { return codes[i].text != u"0"; });
  if (!engineering) return exponent - places + 1;
  return static_cast<int>(std::floor(static_cast<double>(exponent) / places)) * places;
}

// Whole numbers held as doubles, which no magnitude overflows.
struct Fraction {
  double whole = 0, numerator = 0, denominator = 1;
};

// The nearest fraction with at most `digits` digits in its denominator, the smallest
// denominator of equally near ones.
Fraction NearestFraction(double part, int digits) {
  const double most = std::pow(10, std::min(digits, 4)) - 1;
  Fraction best{0, std::round(part), 1};
  double bestError = std::fabs(part - best.numerator);
  for (double denominator = 2; denominator <= most && bestError > 0; ++denominator) {
    const double numerator = std::round(part * denominator);
    const double error = std::fabs(part - numerator / denominator);
    if (error < bestError - 1e-12) best = {0, numerator, denominator}, bestError = error;
  }
  return best;
}

void ShowFraction(const std::vector<Code>& codes, const Places& places, double magnitude,
                  std::vector<std::u16string>& shown) {
  const bool mixed = !places.integer.empty();
  const double whole = mixed ? std::floor(magnitude) : 0;
  const double part = magnitude - whole;
  // From 2^53 on a double holds no fraction: such a number is its own numerator.
  constexpr double kWholeDoubles = 9007199254740992.0;
  Fraction fraction = part >= kWholeDoubles ? Fraction{0, part, 1}
                      : places.fixedDenominator > 0
                          ? Fraction{0, std::round(part * places.fixedDenominator), double(places.fixedDenominator)}
                          : NearestFraction(part, static_cast<int>(places.denominator.size()));
  fraction.whole = whole;
  if (mixed && fraction.numerator == fraction.denominator) ++fraction.whole, fraction.numerator = 0;
  if (mixed && fraction.numerator == 0) {
    // A whole number shows spaces where its fraction would stand, and 0 for nothing at all.
    PlaceInteger(codes, places.integer, fraction.whole == 0 ? "0" : WholeDigits(fraction.whole), false, shown);
    const std::size_t first = places.numerator.front(), slash = places.numerator.back() + 1;
    const std::size_t last = places.denominator.empty() ? slash + 2 : places.denominator.back() + 1;
    for (std::size_t i = first; i < last && i < codes.size(); ++i) {
      const std::size_t width = IsDigit(codes[i]) || codes[i].kind == CodeKind::kSlash ? 1 : codes[i].text.size();
      shown[i] = std::u16string(width, u' ');
    }
    return;
  }
  PlaceInteger(codes, places.integer, WholeDigits(fraction.whole), false, shown);
  PlaceInteger(codes, places.numerator, fraction.numerator == 0 ? "0" : WholeDigits(fraction.numerator), false, shown);
  if (places.fixedDenominator == 0) {
    const std::string denominator = WholeDigits(fraction.denominator);
    for (std::size_t k = 0; k < places.denominator.size(); ++k) {
      const std::size_t i = places.denominator[k];
      if (k < denominator.size()) shown[i] = std::u16string(1, static_cast<char16_t>(denominator[k]));
      else if (codes[i].text == u"?") shown[i] = u" ";
      if (k + 1 == places.denominator.size() && denominator.size() > places.denominator.size())
        shown[i] += std::u16string(denominator.begin() + static_cast<long>(k) + 1, denominator.end());
    }
  }
  shown[places.numerator.back() + 1] = u"/";
}

void ShowDecimal(const std::vector<Code>& codes, const Places& places, double magnitude,
                 std::vector<std::u16string>& shown) {
  SignificantDigits number = DigitsOf(magnitude);
  number.exponent += 2 * places.percents - 3 * static_cast<int>(places.scaleCommas.size());
  const int decimals = static_cast<int>(places.decimals.size());
  int exponent = 0;
  const bool scientific = std::ranges::any_of(codes, [](const Code& c) { return c.kind == CodeKind::kExponent; });
  if (scientific && !number.digits.empty()) {
    // Rounding may carry into a new power of ten (9.999 to 10.00), which moves the exponent.
    for (int tries = 0; tries < 2; ++tries) {
      exponent = ScientificExponent(codes, places.integer, number.exponent);
      SignificantDigits rounded = RoundTo(number, number.exponent - exponent + 1 + decimals);
      const bool moved = rounded.exponent != number.exponent;
      number = rounded;
      if (!moved) break;
    }
    number.exponent -= exponent;
  }
  number = RoundTo(number, number.exponent + 1 + decimals);
  const DecimalParts parts = DecimalPartsOf(number, decimals);
  PlaceInteger(codes, places.integer, parts.integer, !places.groupingCommas.empty(), shown);
  PlaceDecimals(codes, places.decimals, parts.fraction, shown);
  if (!scientific) return;
  std::size_t at = 0;
  while (codes[at].kind != CodeKind::kExponent) ++at;
  shown[at] = exponent < 0 ? u"E-" : codes[at].text == u"+" ? u"E+" : u"E";
  int least = 0;
  for (std::size_t i : places.exponent) least += codes[i].text == u"0";
  std::string digits = std::to_string(std::abs(exponent));
  if (static_cast<int>(digits.size()) < least) digits.insert(0, least - digits.size(), '0');
  if (places.exponent.empty()) shown[at] += std::u16string(digits.begin(), digits.end());
  else PlaceInteger(codes, places.exponent, digits == "0" && least == 0 ? std::string() : digits, false, shown);
}

}  // namespace

void AppendNumberSection(const FormatSection& section, double magnitude, FormattedText& out) {
  const std::vector<Code>& codes = section.codes;
  const Places places = PlacesOf(codes);
  std::vector<std::u16string> shown(codes.size());
  if (places.fraction) ShowFraction(codes, places, magnitude, shown);
  else ShowDecimal(codes, places, magnitude, shown);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const Code& code = codes[i];
    switch (code.kind) {
      case CodeKind::kDigit: case CodeKind::kExponent: case CodeKind::kSlash:
        out.Append(shown[i].empty() && code.kind == CodeKind::kSlash && !places.fraction ? u"/" : shown[i]);
        break;
      case CodeKind::kComma:
        if (std::ranges::find(places.groupingCommas, i) == places.groupingCommas.end() &&
            std::ranges::find(places.scaleCommas, i) == places.scaleCommas.end())
          out.Append(u",");
        break;
      case CodeKind::kLiteral:
        out.Append(shown[i].empty() ? code.text : shown[i]);
        break;
      case CodeKind::kPoint: out.Append(u"."); break;
      case CodeKind::kPercent: out.Append(u"%"); break;
      case CodeKind::kSpace: out.Append(u" "); break;
      case CodeKind::kFill: out.MarkFill(code.text[0]); break;
      case CodeKind::kGeneral: {
        const std::string general = GeneralNumberText(magnitude, kGeneralMaxCharacters);
        out.Append(std::u16string(general.begin(), general.end()));
        break;
      }
      default: break;  // @ and date codes mean nothing to a number
    }
  }
}

}  // namespace celltext
