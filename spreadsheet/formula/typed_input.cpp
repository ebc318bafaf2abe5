#include "formula/typed_input.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "coercion.h"
#include "date_serial.h"

namespace formula {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

std::u16string_view Trimmed(std::u16string_view text) {
  std::size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

// A number with the format its spelling implies: "%" a percent format, an exponent the
// scientific format, thousands separators the grouped format, each with two decimals when
// decimals were typed. Parentheses make it negative. A currency sign keeps the text a text:
// the fill program's amounts ("$-597.00") are texts its workbook has always kept.
std::optional<TypedInput> ReadNumber(std::u16string_view text) {
  bool negative = false;
  if (text.size() >= 2 && text.front() == u'(' && text.back() == u')') {
    negative = true;
    text = text.substr(1, text.size() - 2);
  }
  std::size_t at = 0;
  auto take = [&](char16_t c) {
    if (at < text.size() && text[at] == c) return ++at, true;
    return false;
  };
  // A sign, unless parentheses stand for one.
  if (!negative && !take(u'+')) negative = take(u'-');
  std::string digits;
  bool grouped = false;
  std::size_t groupLength = 0;
  for (; at < text.size() && (IsDigit(text[at]) || text[at] == u','); ++at) {
    if (text[at] == u',') {
      // The first group has one to three digits, every later one three.
      if (groupLength == 0 || groupLength > 3 || (grouped && groupLength != 3)) return std::nullopt;
      grouped = true;
      groupLength = 0;
      continue;
    }
    digits += static_cast<char>(text[at]);
    ++groupLength;
  }
  if (grouped && groupLength != 3) return std::nullopt;
  bool decimals = false;
  if (take(u'.')) {
    digits += '.';
    for (; at < text.size() && IsDigit(text[at]); ++at, decimals = true) digits += static_cast<char>(text[at]);
  }
  if (digits.find_first_of("0123456789") == std::string::npos) return std::nullopt;
  bool exponent = false;
  if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
    digits += 'e';
    ++at;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) digits += static_cast<char>(text[at++]);
    for (; at < text.size() && IsDigit(text[at]); ++at, exponent = true) digits += static_cast<char>(text[at]);
    if (!exponent) return std::nullopt;
  }
  bool percent = take(u'%');
  if (at != text.size()) return std::nullopt;
  double value = std::strtod(digits.c_str(), nullptr);
  if (!std::isfinite(value)) return std::nullopt;
  if (percent) value /= 100;
  if (negative) value = -value;
  TypedInput input{value == 0 ? 0.0 : value, {}};
  if (percent) input.numberFormat = decimals ? u"0.00%" : u"0%";
  else if (exponent) input.numberFormat = u"0.00E+00";
  else if (grouped) input.numberFormat = decimals ? u"#,##0.00" : u"#,##0";
  return input;
}

// A date part: runs of digits and of letters, apart by "/", "-", ",", "." or spaces.
struct DateToken {
  std::u16string_view text;
  bool number = false;
  int Value() const {
    int value = 0;
    for (char16_t c : text) value = value * 10 + (c - u'0');
    return value;
  }
};

std::optional<std::vector<DateToken>> DateTokens(std::u16string_view text, char16_t& separator) {
  std::vector<DateToken> tokens;
  separator = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t start = at;
    if (IsDigit(text[at])) {
      while (at < text.size() && IsDigit(text[at])) ++at;
      if (at - start > 4) return std::nullopt;
      tokens.push_back({text.substr(start, at - start), true});
    } else if (IsLetter(text[at])) {
      while (at < text.size() && IsLetter(text[at])) ++at;
      tokens.push_back({text.substr(start, at - start), false});
    } else if (text[at] == u'/' || text[at] == u'-' || text[at] == u',' || text[at] == u'.' || text[at] == u' ') {
      if (text[at] != u' ' && text[at] != u',') {
        if (separator != 0 && separator != text[at]) return std::nullopt;
        separator = text[at];
      }
      ++at;
    } else {
      return std::nullopt;
    }
  }
  return tokens;
}

// 1 to 12 for "Jan" or "January" in any case; 0 for anything else.
int MonthOfName(std::u16string_view name) {
  static constexpr std::array<std::u16string_view, 12> kMonths = {
      u"JANUARY", u"FEBRUARY", u"MARCH", u"APRIL", u"MAY", u"JUNE",
      u"JULY", u"AUGUST", u"SEPTEMBER", u"OCTOBER", u"NOVEMBER", u"DECEMBER"};
  std::u16string folded = FoldCase(name);
  for (std::size_t k = 0; k < kMonths.size(); ++k) {
    if (folded.size() >= 3 && kMonths[k].starts_with(folded) && (folded.size() == 3 || folded == kMonths[k]))
      return static_cast<int>(k) + 1;
  }
  return 0;
}

// A year typed with one or two digits falls in 1930 to 2029, as the application reads it.
std::optional<int> YearOf(const DateToken& token) {
  int year = token.Value();
  if (token.text.size() <= 2) return year < 30 ? 2000 + year : 1900 + year;
  if (token.text.size() == 4 && year >= 1900) return year;
  return std::nullopt;
}

// The serial number of a real date, or of the application's 29 February 1900; none for
// 31 April and the like.
std::optional<double> SerialOfRealDate(std::optional<int> year, int month, int day) {
  if (!year || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  constexpr double kFake29February1900 = 60;
  if (*year == 1900 && month == 2 && day == 29) return kFake29February1900;
  std::optional<double> serial = SerialOfDate(*year, month, day);
  if (!serial) return std::nullopt;
  CivilDate back = DateOfSerial(*serial);
  if (back.year != *year || back.month != month || back.day != day) return std::nullopt;
  return serial;
}

int ThisYear() { return DateOfSerial(SerialNow()).year; }

// m/d/y, y-m-d, m/d, m/y, d-mmm-y, mmm d, y, d-mmm and mmm-y, the formats the
// application gives them.
std::optional<TypedInput> ReadDate(std::u16string_view text) {
  char16_t separator = 0;
  std::optional<std::vector<DateToken>> parsed = DateTokens(text, separator);
  if (!parsed || parsed->size() < 2 || parsed->size() > 3) return std::nullopt;
  const std::vector<DateToken>& tokens = *parsed;
  auto result = [](std::optional<double> serial, std::u16string_view format) -> std::optional<TypedInput> {
    if (!serial) return std::nullopt;
    return TypedInput{*serial, std::u16string(format)};
  };
  std::size_t words = 0, wordAt = 0;
  for (std::size_t k = 0; k < tokens.size(); ++k)
    if (!tokens[k].number) ++words, wordAt = k;
  if (words == 0) {
    if (separator != u'/' && separator != u'-') return std::nullopt;
    if (tokens.size() == 3) {
      if (tokens[0].text.size() == 4)
        return result(SerialOfRealDate(YearOf(tokens[0]), tokens[1].Value(), tokens[2].Value()), u"m/d/yyyy");
      return result(SerialOfRealDate(YearOf(tokens[2]), tokens[0].Value(), tokens[1].Value()), u"m/d/yyyy");
    }
    if (tokens[1].text.size() <= 2)
      if (auto day = SerialOfRealDate(ThisYear(), tokens[0].Value(), tokens[1].Value())) return result(day, u"d-mmm");
    return result(SerialOfRealDate(YearOf(tokens[1]), tokens[0].Value(), 1), u"mmm-yy");
  }
  int month = words == 1 ? MonthOfName(tokens[wordAt].text) : 0;
  if (month == 0) return std::nullopt;
  if (tokens.size() == 3) {
    // d-mmm-y or mmm d, y.
    if (wordAt == 2) return std::nullopt;
    int day = tokens[wordAt == 0 ? 1 : 0].Value();
    return result(SerialOfRealDate(YearOf(tokens[2]), month, day), u"d-mmm-yy");
  }
  const DateToken& number = tokens[wordAt == 0 ? 1 : 0];
  if (number.text.size() <= 2)
    if (auto day = SerialOfRealDate(ThisYear(), month, number.Value())) return result(day, u"d-mmm");
  if (wordAt != 0) return std::nullopt;
  return result(SerialOfRealDate(YearOf(number), month, 1), u"mmm-yy");
}

// h:mm or h:mm:ss, hours 0 to 23, or 1 to 12 before AM or PM; the fraction of a day.
std::optional<TypedInput> ReadTime(std::u16string_view text) {
  std::vector<int> parts;
  std::size_t at = 0;
  while (true) {
    std::size_t start = at;
    int value = 0;
    for (; at < text.size() && IsDigit(text[at]) && at - start < 2; ++at) value = value * 10 + (text[at] - u'0');
    if (at == start) return std::nullopt;
    parts.push_back(value);
    if (at < text.size() && text[at] == u':' && parts.size() < 3) ++at;
    else break;
  }
  if (parts.size() < 2) return std::nullopt;
  std::u16string rest = FoldCase(Trimmed(text.substr(at)));
  bool clock12 = !rest.empty();
  int hours = parts[0];
  if (clock12) {
    if ((rest != u"AM" && rest != u"PM" && rest != u"A" && rest != u"P") || hours > 12) return std::nullopt;
    hours = hours % 12 + (rest[0] == u'P' ? 12 : 0);
  }
  int seconds = parts.size() == 3 ? parts[2] : 0;
  if (hours > 23 || parts[1] > 59 || seconds > 59) return std::nullopt;
  std::u16string format = parts.size() == 3 ? u"h:mm:ss" : u"h:mm";
  if (clock12) format += u" AM/PM";
  return TypedInput{(hours * 3600.0 + parts[1] * 60.0 + seconds) / 86400.0, format};
}

// A date, a time, or a date followed by a time ("1/31/2020 10:30").
std::optional<TypedInput> ReadDateTime(std::u16string_view text) {
  std::size_t colon = text.find(u':');
  if (colon == std::u16string_view::npos) return ReadDate(text);
  std::size_t timeStart = colon;
  while (timeStart > 0 && IsDigit(text[timeStart - 1])) --timeStart;
  std::optional<TypedInput> time = ReadTime(text.substr(timeStart));
  std::u16string_view datePart = Trimmed(text.substr(0, timeStart));
  if (!time || datePart.empty()) return time;
  if (timeStart == datePart.size()) return std::nullopt;  // the time must stand apart from the date
  std::optional<TypedInput> date = ReadDate(datePart);
  if (!date) return std::nullopt;
  return TypedInput{std::get<double>(date->value) + std::get<double>(time->value), u"m/d/yyyy h:mm"};
}

}  // namespace

TypedInput ReadTypedInput(std::u16string_view text) {
  if (text.empty()) return {};
  if (text.front() == u'\'') return {std::u16string(text.substr(1)), {}};
  std::u16string_view trimmed = Trimmed(text);
  std::u16string folded = FoldCase(trimmed);
  if (folded == u"TRUE" || folded == u"FALSE") return {folded == u"TRUE", {}};
  for (const xls::CellErrorName& error : xls::kCellErrorNames)
    if (folded == std::u16string(error.text.begin(), error.text.end())) return {error.error, {}};
  if (auto number = ReadNumber(trimmed)) return *number;
  if (auto date = ReadDateTime(trimmed)) return *date;
  return {std::u16string(text), {}};
}

}  // namespace formula
