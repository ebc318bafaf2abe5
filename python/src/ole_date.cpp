#include "ole_date.h"

#include <cmath>

namespace xlfill_python {
namespace {

constexpr int64_t kMicrosecondsADay = 86'400'000'000;
constexpr int64_t kMillisecondsADay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yearOfEra = year - era * 400;
  int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, CivilTime& out) {
  days += 719468;
  int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  int64_t dayOfEra = days - era * 146097;
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  out.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  out.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  out.year = static_cast<int>(yearOfEra + era * 400 + (out.month <= 2));
}

const int64_t kOleEpoch = DaysFromCivil(1899, 12, 30);

}  // namespace

CivilTime CivilFromOleDate(double date) {
  double whole = std::trunc(date);
  int64_t day = static_cast<int64_t>(whole);
  // A double holds a date to a few microseconds at best, so the time of day
  // is taken to the millisecond.
  int64_t micros = std::llround(std::fabs(date - whole) * kMillisecondsADay) * 1000;
  if (micros >= kMicrosecondsADay) {
    micros -= kMicrosecondsADay;
    ++day;  // the time of day is counted forwards from the day's start, whatever its sign
  }
  CivilTime out{};
  CivilFromDays(kOleEpoch + day, out);
  out.hour = static_cast<int>(micros / 3'600'000'000);
  out.minute = static_cast<int>(micros / 60'000'000 % 60);
  out.second = static_cast<int>(micros / 1'000'000 % 60);
  out.microsecond = static_cast<int>(micros % 1'000'000);
  return out;
}

double OleDateFromCivil(const CivilTime& time) {
  int64_t day = DaysFromCivil(time.year, time.month, time.day) - kOleEpoch;
  int64_t micros = ((time.hour * 60LL + time.minute) * 60 + time.second) * 1'000'000 + time.microsecond;
  double fraction = static_cast<double>(micros) / kMicrosecondsADay;
  return day >= 0 ? day + fraction : day - fraction;
}

}  // namespace xlfill_python
