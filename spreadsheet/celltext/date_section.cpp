/*
 * Writes a serial number under one section's date and time codes. The serial is rounded once to a
 * whole count of the smallest part of a second shown, and the fields are cut from that count by
 * integer division, so a carry reaches minutes, hours and date together. The codes are then walked
 * in order, with neighbours deciding what an m means and whether a point starts decimals. A false
 * return comes before anything is appended.
 */
#include "date_section.h"

#include <cmath>
#include <string>

#include "serial_date.h"

namespace celltext {
namespace {

constexpr std::u16string_view kMonths[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                           u"July",    u"August",   u"September", u"October", u"November", u"December"};
constexpr std::u16string_view kWeekdays[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                             u"Thursday", u"Friday", u"Saturday"};

// The width is a minimum: 7 at width 2 gives "07", while 123 stays "123", as elapsed hours need.
std::u16string Padded(long long number, int width) {
  std::string digits = std::to_string(number);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return std::u16string(digits.begin(), digits.end());
}

// The kind of the nearest date code before or after `at`, literals between skipped.
CodeKind NeighbourKind(const std::vector<Code>& codes, std::size_t at, int step) {
  // The index is signed so that stepping back from 0 ends the loop.
  for (long i = static_cast<long>(at) + step; i >= 0 && i < static_cast<long>(codes.size()); i += step) {
    const CodeKind kind = codes[i].kind;
    // The test rests on the order of CodeKind. AM/PM lies outside the range and is skipped, so in
    // "h AM/PM mm" the mm still finds its hour.
    if (kind >= CodeKind::kYear && kind <= CodeKind::kElapsedSeconds) return kind;
  }
  return CodeKind::kLiteral;
}

// m or mm is minutes right after an hour or right before a second, else the month.
bool IsMinutes(const std::vector<Code>& codes, std::size_t at) {
  if (codes[at].count > 2) return false;
  // In "yyyy-mm-dd hh:mm" the first mm stands between year and day and is the month; the second
  // follows an hour and is minutes.
  const CodeKind before = NeighbourKind(codes, at, -1), after = NeighbourKind(codes, at, +1);
  return before == CodeKind::kHour || before == CodeKind::kElapsedHours || after == CodeKind::kSecond ||
         after == CodeKind::kElapsedSeconds;
}

// The decimals of a second: the zeros after a point that follows the seconds.
int SecondDecimals(const std::vector<Code>& codes) {
  int most = 0;
  for (std::size_t i = 0; i + 1 < codes.size(); ++i) {
    if (codes[i].kind != CodeKind::kPoint) continue;
    int zeros = 0;
    while (i + 1 + zeros < codes.size() && codes[i + 1 + zeros].kind == CodeKind::kDigit &&
           codes[i + 1 + zeros].text == u"0")
      ++zeros;
    // With several points the longest run of zeros sets the rounding, up to thousandths: "ss.00"
    // gives 2, "ss.0000" gives 3.
    most = std::max(most, std::min(zeros, 3));
  }
  return most;
}

}  // namespace

bool AppendDateSection(const FormatSection& section, double serial, FormattedText& out) {
  const std::vector<Code>& codes = section.codes;
  const int decimals = SecondDecimals(codes);
  const long long perSecond = static_cast<long long>(std::pow(10, decimals));
  const long long perDay = 86400 * perSecond;
  // The time shows rounded to what it shows of a second, which may carry into the next day.
  if (!(serial >= 0) || serial >= static_cast<double>(kLastSerialDay + 1)) return false;
  // NaN and serials out of range are gone by now, so the product fits. In whole seconds, 0.999995
  // is 86399.568, which rounds to 86400: midnight of the next day.
  const long long ticks = std::llround(serial * static_cast<double>(perDay));
  // Rounding may have carried the last moment of the last day past it, so the limit is tested
  // again.
  if (ticks / perDay > kLastSerialDay) return false;
  const CalendarDate date = DateOfSerialDay(ticks / perDay);
  const long long seconds = ticks / perSecond, fraction = ticks % perSecond;
  // These wrap while `seconds` keeps counting from serial 0: for 1.5 the hour is 12, but [h] shows
  // 36.
  const long long hour = seconds / 3600 % 24, minute = seconds / 60 % 60, second = seconds % 60;
  const bool twelveHours = section.Has(CodeKind::kAmPm);

  for (std::size_t i = 0; i < codes.size(); ++i) {
    const Code& code = codes[i];
    const int n = code.count;
    switch (code.kind) {
      case CodeKind::kYear:
        out.Append(n <= 2 ? Padded(date.year % 100, 2) : Padded(date.year, 4));
        break;
      case CodeKind::kMonth:
        if (IsMinutes(codes, i)) out.Append(Padded(minute, n));
        else if (n <= 2) out.Append(Padded(date.month, n));
        else if (n == 3) out.Append(kMonths[date.month - 1].substr(0, 3));
        else if (n == 5) out.Append(kMonths[date.month - 1].substr(0, 1));
        else out.Append(kMonths[date.month - 1]);
        break;
      case CodeKind::kDay:
        if (n <= 2) out.Append(Padded(date.day, n));
        else if (n == 3) out.Append(kWeekdays[date.weekday].substr(0, 3));
        else out.Append(kWeekdays[date.weekday]);
        break;
      case CodeKind::kHour:
        // Maps 0 to 12, 12 to 12 and 13 to 1.
        out.Append(Padded(twelveHours ? (hour + 11) % 12 + 1 : hour, std::min(n, 2)));
        break;
      case CodeKind::kSecond: out.Append(Padded(second, std::min(n, 2))); break;
      case CodeKind::kElapsedHours: out.Append(Padded(seconds / 3600, n)); break;
      case CodeKind::kElapsedMinutes: out.Append(Padded(seconds / 60, n)); break;
      case CodeKind::kElapsedSeconds: out.Append(Padded(seconds, n)); break;
      case CodeKind::kAmPm: {
        // The spelling's own case: AM/PM, am/pm, A/P or a/p.
        const std::u16string_view spelling = code.text;
        // ReadFormatCode takes only spellings with a slash as AM/PM, so the search succeeds.
        const std::size_t slash = spelling.find(u'/');
        out.Append(hour < 12 ? spelling.substr(0, slash) : spelling.substr(slash + 1));
        break;
      }
      case CodeKind::kPoint:
        if (decimals > 0 && i + 1 < codes.size() && codes[i + 1].kind == CodeKind::kDigit) {
          out.Append(u".");
          // Padding keeps leading zeros: 50 thousandths are "050". The zeros of the code are
          // consumed here so that the main loop does not print them too, and a shorter run than
          // the longest shows only the first digits.
          std::u16string digits = Padded(fraction, decimals);
          int zeros = 0;
          while (i + 1 < codes.size() && codes[i + 1].kind == CodeKind::kDigit && zeros < decimals) ++i, ++zeros;
          out.Append(std::u16string_view(digits).substr(0, zeros));
        } else {
          out.Append(u".");
        }
        break;
      case CodeKind::kLiteral: case CodeKind::kDigit: case CodeKind::kComma: case CodeKind::kSlash:
      case CodeKind::kPercent:
        out.Append(code.text);
        break;
      case CodeKind::kSpace: out.Append(u" "); break;
      case CodeKind::kFill: out.MarkFill(code.text[0]); break;
      // Exponent, text and General codes add nothing to a date.
      default: break;
    }
  }
  return true;
}

}  // namespace celltext
