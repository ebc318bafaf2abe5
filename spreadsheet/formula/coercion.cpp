/*
 * Converts formula values to numbers, texts and truth values, rounds numbers as decimals, and
 * orders mixed kinds. The three conversions visit the variant and report failure in the result's
 * error field, so a caller must test that before using the value. They pass an incoming error
 * through unchanged and turn a cell reference into #VALUE!, so references have to be resolved to a
 * value beforehand. Text parsing and case folding sit below them and are shared with comparison.
 */
#include "coercion.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace formula {

std::u16string FoldCase(std::u16string_view text) {
  std::u16string folded(text);
  for (char16_t& c : folded) {
    // Folds a to z and the Latin-1 letters à to þ by subtracting 0x20; 0xF7 is the division sign,
    // not a letter. The length stays the same, and characters of other scripts are left as they
    // are.
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c -= 0x20;
  }
  return folded;
}

std::optional<double> NumberOfText(std::u16string_view text) {
  std::size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return std::nullopt;
  std::size_t last = text.find_last_not_of(u' ');
  text = text.substr(first, last - first + 1);
  bool percent = !text.empty() && text.back() == u'%';
  // The sign must directly follow the digits: "50%" gives 0.5, while "50 %" leaves a space behind
  // and is rejected below.
  if (percent) text.remove_suffix(1);
  std::string ascii;
  for (char16_t c : text) {
    if (c > 0x7F) return std::nullopt;
    ascii += static_cast<char>(c);
  }
  // strtod alone would also take "inf", "nan" and hexadecimal such as "0x10", so only the
  // characters of decimal notation get through.
  if (ascii.empty() || ascii.find_first_not_of("0123456789+-.eE") != std::string::npos) return std::nullopt;
  char* end = nullptr;
  double value = std::strtod(ascii.c_str(), &end);
  // Unread characters, as in "1-2", mean no number, and so does overflow, as in "1e400".
  if (end != ascii.c_str() + ascii.size() || !std::isfinite(value)) return std::nullopt;
  return percent ? value / 100 : value;
}

std::u16string NumberText(double value) {
  // Catches negative zero too, which would print as "-0".
  if (value == 0) return u"0";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  std::string text = buffer;
  return std::u16string(text.begin(), text.end());
}

double DecimalScaled(double value, double digits) {
  char buffer[40];
  // Printing to 15 digits removes binary noise: 1.005 * 100 is 100.49999999999999, which becomes
  // 100.5, so RoundDecimal gives 1.01 and not 1.
  std::snprintf(buffer, sizeof buffer, "%.15g", value * std::pow(10.0, digits));
  return std::strtod(buffer, nullptr);
}

double RoundDecimal(double value, double digits) {
  // Rounds the magnitude and then restores the sign, so that halves move away from zero: -2.5 with
  // 0 digits goes 2.5, 3, -3.
  return std::copysign(std::floor(std::fabs(DecimalScaled(value, digits)) + 0.5), value) / std::pow(10.0, digits);
}

Value PowerResult(double base, double exponent) {
  // Both zero cases must come before std::pow, which returns 1 for 0^0 and infinity for 0^-1; the
  // latter would end as #NUM! instead of #DIV/0!.
  if (base == 0 && exponent == 0) return xls::CellError::kNum;
  if (base == 0 && exponent < 0) return xls::CellError::kDiv0;
  return NumberResult(std::pow(base, exponent));
}

Value NumberResult(double value) {
  if (!std::isfinite(value)) return xls::CellError::kNum;
  return value == 0 ? 0.0 : value;  // never -0
}

Number ToNumber(const Value& value) {
  struct {
    Number operator()(std::monostate) const { return {}; }
    Number operator()(double number) const { return {number, {}}; }
    Number operator()(const std::u16string& text) const {
      auto number = NumberOfText(text);
      return number ? Number{*number, {}} : Number{0, xls::CellError::kValue};
    }
    Number operator()(bool boolean) const { return {boolean ? 1.0 : 0.0, {}}; }
    Number operator()(xls::CellError error) const { return {0, error}; }
    Number operator()(const CellsReference&) const { return {0, xls::CellError::kValue}; }
  } visitor;
  return std::visit(visitor, value);
}

Text ToText(const Value& value) {
  struct {
    Text operator()(std::monostate) const { return {}; }
    Text operator()(double number) const { return {NumberText(number), {}}; }
    Text operator()(const std::u16string& text) const { return {text, {}}; }
    Text operator()(bool boolean) const { return {boolean ? u"TRUE" : u"FALSE", {}}; }
    Text operator()(xls::CellError error) const { return {{}, error}; }
    Text operator()(const CellsReference&) const { return {{}, xls::CellError::kValue}; }
  } visitor;
  return std::visit(visitor, value);
}

Truth ToTruth(const Value& value) {
  struct {
    Truth operator()(std::monostate) const { return {}; }
    Truth operator()(double number) const { return {number != 0, {}}; }
    Truth operator()(const std::u16string& text) const {
      // Spaces are not trimmed and digits are not read here: " TRUE" and "1" both give #VALUE!.
      std::u16string folded = FoldCase(text);
      if (folded == u"TRUE") return {true, {}};
      if (folded == u"FALSE") return {false, {}};
      return {false, xls::CellError::kValue};
    }
    Truth operator()(bool boolean) const { return {boolean, {}}; }
    Truth operator()(xls::CellError error) const { return {false, error}; }
    Truth operator()(const CellsReference&) const { return {false, xls::CellError::kValue}; }
  } visitor;
  return std::visit(visitor, value);
}

namespace {

int KindRank(const Value& value) {
  if (std::holds_alternative<double>(value)) return 0;
  if (std::holds_alternative<std::u16string>(value)) return 1;
  // Errors and references would land here as well, and Compare's last std::get<bool> throws on
  // them, so callers must deal with those first.
  return 2;  // boolean
}

// Nothing takes the kind of what it is compared with.
Value BlankLike(const Value& other) {
  if (std::holds_alternative<std::u16string>(other)) return std::u16string();
  if (std::holds_alternative<bool>(other)) return false;
  return 0.0;
}

template <class T>
int Order(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int Compare(const Value& leftGiven, const Value& rightGiven) {
  Value left = std::holds_alternative<std::monostate>(leftGiven) ? BlankLike(rightGiven) : leftGiven;
  // Uses the already replaced left operand, so two blanks become 0 and 0 and compare equal.
  Value right = std::holds_alternative<std::monostate>(rightGiven) ? BlankLike(left) : rightGiven;
  int rankLeft = KindRank(left), rankRight = KindRank(right);
  if (rankLeft != rankRight) return rankLeft < rankRight ? -1 : 1;
  if (const double* number = std::get_if<double>(&left)) return Order(*number, std::get<double>(right));
  if (const auto* text = std::get_if<std::u16string>(&left))
    return Order(FoldCase(*text), FoldCase(std::get<std::u16string>(right)));
  return Order(std::get<bool>(left), std::get<bool>(right));
}

}  // namespace formula
