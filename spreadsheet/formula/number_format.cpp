/*
 * Prints a number as a cell's number format shows it. FormatNumber splits the format into
 * sections, picks one by the value's sign, and sends it on: an empty or General section to
 * NumberText, one with date letters to FormatDate, the rest to FormatDecimal. FormatDate writes
 * its output while it walks the section, whereas FormatDecimal first gathers the whole layout and
 * then prints the digits into it. Quotes and backslashes survive the split, because the later
 * steps still need them to tell literals from codes.
 */
#include "number_format.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "coercion.h"
#include "date_serial.h"

namespace formula {
namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + 0x20 : c; }

// The format's sections, split at semicolons outside quotes.
std::vector<std::u16string> Sections(std::u16string_view format) {
  // One section exists from the start, so even an empty format has a sections[0].
  std::vector<std::u16string> sections(1);
  bool quoted = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    char16_t c = format[i];
    if (c == u'"') quoted = !quoted;
    // An escaped character is copied with its backslash and skipped, so \; does not split and \"
    // does not open a quotation.
    if (c == u'\\' && i + 1 < format.size()) {
      sections.back() += format.substr(i, 2);
      ++i;
      continue;
    }
    if (c == u';' && !quoted) {
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

// One date or time letter outside quotes is enough; 0" days" stays a number format because its
// letters are quoted.
bool IsDateFormat(std::u16string_view section) {
  bool quoted = false;
  for (char16_t c : section) {
    if (c == u'"') quoted = !quoted;
    char16_t l = Lower(c);
    if (!quoted && (l == u'y' || l == u'd' || l == u'h' || l == u's' || l == u'm')) return true;
  }
  return false;
}

// Widens char by char, which is right for ASCII only.
std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The width is a minimum: 7 in width 2 gives 07, but 123 stays whole. The number must not be
// negative, as zeros go in front of the whole text.
std::u16string Padded(int number, std::size_t width) {
  std::string digits = std::to_string(number);
  while (digits.size() < width) digits.insert(digits.begin(), '0');
  return Ascii(digits);
}

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// Indexed by the whole serial modulo 7, hence Saturday first: 43831 (January 1, 2020) leaves 4,
// Wednesday.
constexpr const char* kWeekdays[] = {"Saturday", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};

std::u16string FormatDate(double serial, std::u16string_view section) {
  CivilDate date = DateOfSerial(serial);
  // The day's fraction in whole seconds: 0.4375 gives 37800, which is 10:30:00. Rounding keeps a
  // fraction stored slightly too low from losing a second.
  long long seconds = std::llround((serial - std::floor(serial)) * 86400);
  int hour = static_cast<int>(seconds / 3600), minute = static_cast<int>(seconds / 60 % 60),
      second = static_cast<int>(seconds % 60);
  // Looked for ahead of the main loop, because the hour is usually printed before the AM/PM mark
  // is reached.
  bool twelveHours = false;
  for (std::size_t i = 0; i + 1 < section.size(); ++i)
    if (Lower(section[i]) == u'a' && (section.substr(i, 5) == u"AM/PM" || section.substr(i, 5) == u"am/pm")) twelveHours = true;
  std::u16string out;
  bool afterHour = false;
  for (std::size_t i = 0; i < section.size();) {
    char16_t c = Lower(section[i]);
    // A run of one letter, in either case, is one code, and its length picks the form: d, dd, ddd
    // or dddd.
    std::size_t run = 1;
    while (i + run < section.size() && Lower(section[i + run]) == c) ++run;
    if (section[i] == u'"') {
      // A quotation left open takes the rest of the section.
      std::size_t end = section.find(u'"', i + 1);
      out += section.substr(i + 1, end == std::u16string_view::npos ? std::u16string_view::npos : end - i - 1);
      i = end == std::u16string_view::npos ? section.size() : end + 1;
      continue;
    }
    if (section[i] == u'\\' && i + 1 < section.size()) {
      out += section[i + 1];
      i += 2;
      continue;
    }
    if (c == u'a' && (section.substr(i, 5) == u"AM/PM" || section.substr(i, 5) == u"am/pm")) {
      out += hour < 12 ? u"AM" : u"PM";
      i += 5;
      continue;
    }
    // "m" right after an hour or before seconds is minutes.
    bool minutes = c == u'm' && run <= 2 &&
                   (afterHour || section.substr(i + run).find_first_of(u"sS") < section.substr(i + run).find_first_of(u"dDyYhH"));
    if (c == u'y') {
      out += run <= 2 ? Padded(date.year % 100, 2) : Padded(date.year, 4);
    } else if (c == u'm' && minutes) {
      // In "m/d/yyyy h:mm" the first m is the month, as d comes before any s, and mm is minutes,
      // as it follows the hour.
      out += Padded(minute, run);
    } else if (c == u'm') {
      if (run >= 4) out += Ascii(kMonths[date.month - 1]);
      else if (run == 3) out += Ascii(std::string(kMonths[date.month - 1]).substr(0, 3));
      else out += Padded(date.month, run);
    } else if (c == u'd') {
      int weekday = static_cast<int>(static_cast<long long>(std::floor(serial)) % 7);
      if (run >= 4) out += Ascii(kWeekdays[weekday]);
      else if (run == 3) out += Ascii(std::string(kWeekdays[weekday]).substr(0, 3));
      else out += Padded(date.day, run);
    } else if (c == u'h') {
      // Hours 0 and 12 both show as 12, and 15 as 3.
      int shown = twelveHours ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
      out += Padded(shown, std::min<std::size_t>(run, 2));
    } else if (c == u's') {
      out += Padded(second, std::min<std::size_t>(run, 2));
    } else {
      out.append(run, section[i]);
    }
    // Colons and spaces keep the flag, so that h:mm works; other codes and characters that get
    // here clear it. Quoted text, escapes and the AM/PM mark never get here and leave it as it
    // was.
    if (c == u'h') afterHour = true;
    else if (c != u':' && c != u' ') afterHour = false;
    i += run;
  }
  return out;
}

// A number section: literals around digit placeholders 0 # ?, a decimal point, thousands
// commas, percent signs and an exponent.
std::u16string FormatDecimal(double value, std::u16string_view section, bool withSign) {
  std::u16string prefix, suffix;
  int integerZeros = 0, integerPlaces = 0, decimals = 0, exponentDigits = -1;
  std::u16string fractionCodes;
  bool point = false, grouping = false, seenDigit = false, exponentSign = false;
  int scaleCommas = 0, percents = 0;
  for (std::size_t i = 0; i < section.size(); ++i) {
    char16_t c = section[i];
    // Literals go before the number until the first digit placeholder is seen, and after it from
    // then on.
    std::u16string& literal = seenDigit ? suffix : prefix;
    if (c == u'"') {
      std::size_t end = section.find(u'"', i + 1);
      if (end == std::u16string_view::npos) end = section.size();
      literal += section.substr(i + 1, end - i - 1);
      i = end;
    } else if (c == u'\\' && i + 1 < section.size()) {
      literal += section[++i];
    } else if ((c == u'E' || c == u'e') && i + 1 < section.size() && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
      exponentSign = section[i + 1] == u'+';
      exponentDigits = 0;
      for (i += 2; i < section.size() && (section[i] == u'0' || section[i] == u'#'); ++i) ++exponentDigits;
      // Steps back onto the last exponent digit, since the outer loop steps forward again.
      --i;
    } else if (c == u'0' || c == u'#' || c == u'?') {
      if (!suffix.empty() && exponentDigits < 0) {  // a literal between digits stays in place only at the ends
        prefix += suffix;
        suffix.clear();
      }
      seenDigit = true;
      if (point) {
        // One code is kept for each decimal place, so that trailing zeros can later be judged by
        // their own placeholder.
        fractionCodes += c;
        ++decimals;
      } else {
        ++integerPlaces;
        if (c == u'0') ++integerZeros;
        // A comma means grouping only once another digit placeholder follows it. In "#,##0," the
        // first comma groups and the last still counts as a scale, so 1234567 shows as 1,235.
        grouping = grouping || scaleCommas > 0;
        scaleCommas = 0;
      }
    } else if (c == u'.' && !point) {
      point = true;
    } else if (c == u',' && seenDigit && !point) {
      ++scaleCommas;
    } else if (c == u'%') {
      ++percents;
      literal += c;
    } else if (c != u'_' && c != u'*') {
      literal += c;
    }
  }
  // The magnitude alone is laid out; the sign is added further down. Each % multiplies by 100 and
  // each scaling comma divides by 1000.
  double number = std::fabs(value) * std::pow(100.0, percents) / std::pow(1000.0, scaleCommas);
  int exponent = 0;
  // Zero is left out because it has no logarithm, and keeps exponent 0. For 12345 under "0.00E+00"
  // the exponent is 4 and the number becomes 1.2345, shown as 1.23E+04.
  if (exponentDigits >= 0 && number != 0) {
    exponent = static_cast<int>(std::floor(std::log10(number))) - std::max(integerPlaces, 1) + 1;
    number /= std::pow(10.0, exponent);
  }
  char buffer[400];
  // The same rounding as ROUND comes first, so printf is not left to round the binary value
  // itself.
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, RoundDecimal(number, decimals));
  std::string fixed = buffer;
  std::size_t dot = fixed.find('.');
  std::string integer = fixed.substr(0, dot), fraction = dot == std::string::npos ? "" : fixed.substr(dot + 1);
  // Without a 0 placeholder a zero integer part vanishes: 0.5 under "#.0" shows as .5.
  if (integer == "0" && integerZeros == 0) integer.clear();
  while (static_cast<int>(integer.size()) < integerZeros) integer.insert(integer.begin(), '0');
  // Grouping follows the zero padding, so padded zeros are grouped too: 1 under "0,000" shows as
  // 0,001.
  if (grouping) {
    std::string grouped;
    for (std::size_t i = 0; i < integer.size(); ++i) {
      if (i > 0 && (integer.size() - i) % 3 == 0) grouped += ',';
      grouped += integer[i];
    }
    integer = std::move(grouped);
  }
  // Optional decimal places: "#" drops a trailing zero, "?" shows a space for it.
  std::size_t kept = fraction.size();
  // Works back from the end and stops at a 0 placeholder or a nonzero digit: 1.5 under "0.0##"
  // goes from 500 to 5.
  while (kept > 0 && fractionCodes[kept - 1] != u'0' && fraction[kept - 1] == '0') {
    if (fractionCodes[kept - 1] == u'?') fraction[kept - 1] = ' ';
    else fraction.erase(kept - 1, 1);
    --kept;
  }
  std::u16string out = prefix;
  // Judged on the rounded digits, so -0.001 under "0.00" shows no minus.
  bool allZero = (integer + fraction).find_first_not_of("0, ") == std::string::npos;
  // The minus goes before the literals: -5 under "$0" shows as -$5.
  if (withSign && value < 0 && !allZero) out.insert(out.begin(), u'-');
  out += Ascii(integer);
  if (point && (!fraction.empty() || decimals == 0)) out += u'.' + Ascii(fraction);
  if (exponentDigits >= 0) {
    out += u'E';
    if (exponent < 0) out += u'-';
    else if (exponentSign) out += u'+';
    out += Padded(std::abs(exponent), static_cast<std::size_t>(exponentDigits));
  }
  return out + suffix;
}

}  // namespace

std::u16string FormatNumber(double value, std::u16string_view format) {
  std::vector<std::u16string> sections = Sections(format);
  std::u16string section = sections[0];
  bool withSign = true;
  if (value < 0 && sections.size() > 1 && !sections[1].empty()) {
    section = sections[1];
    // The negative section brings its own marks, so no minus is added: -5 under "0;(0)" shows as
    // (5).
    withSign = false;
  } else if (value == 0 && sections.size() > 2) {
    section = sections[2];
  }
  std::u16string folded = FoldCase(section);
  // Caught before the formatters, which would print the word General as literal letters.
  if (folded.empty() || folded == u"GENERAL") return NumberText(value);
  if (IsDateFormat(section)) {
    if (value < 0) return u"#";  // no date before 0
    return FormatDate(value, section);
  }
  return FormatDecimal(value, section, withSign);
}

}  // namespace formula
