#include "serial_date.h"

#include <chrono>

namespace celltext {
namespace {

constexpr long long kSerialOf1970 = 25569;  // 1 January 1970, the missing 29 February counted

}  // namespace

CalendarDate DateOfSerialDay(long long day) {
  // Day 1 is a Sunday to the application, though 1 January 1900 was a Monday; the days after
  // the false 29 February are right again.
  const int weekday = static_cast<int>((day + 6) % 7);
  if (day == 0) return {1900, 1, 0, weekday};
  if (day == 60) return {1900, 2, 29, weekday};
  const long long real = day < 60 ? day + 1 : day;
  const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(real - kSerialOf1970))};
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day())), weekday};
}

}  // namespace celltext
