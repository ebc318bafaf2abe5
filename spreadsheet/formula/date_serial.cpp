/*
 * Converts between calendar dates and serial numbers by way of day counts from 1970. The offset is
 * right from 1 March 1900 on, so both directions shift earlier dates by one day, and the two
 * shifts must stay in step.
 */
#include "date_serial.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace formula {
namespace {

// Days from 1 January 1970 of a proleptic Gregorian date; months may be outside 1..12.
long long DaysFromCivil(long long year, long long month, long long day) {
  year += (month - 1) / 12;
  month = (month - 1) % 12 + 1;
  // The remainder keeps the sign of a negative month: month 0 arrives here as 0 and becomes
  // December of the year before.
  if (month <= 0) {
    month += 12;
    year -= 1;
  }
  auto days = std::chrono::sys_days(std::chrono::year(static_cast<int>(year)) / static_cast<int>(month) / 1);
  return days.time_since_epoch().count() + day - 1;
}

constexpr long long kSerialOf1970 = 25569;  // 1 January 1970, the fake 29 February counted

}  // namespace

std::optional<double> SerialOfDate(int year, int month, int day) {
  if (year < 0 || year > 9999) return std::nullopt;
  // Years 0 to 1899 count from 1900: 24 is 1924, and 1899 is 3799.
  if (year < 1900) year += 1900;
  long long serial = DaysFromCivil(year, month, day) + kSerialOf1970;
  // Before 1 March 1900 the application counts one day less: there is no fake day behind.
  if (serial <= 60) serial -= 1;
  if (serial < 0 || serial > 2958465) return std::nullopt;
  return static_cast<double>(serial);
}

CivilDate DateOfSerial(double serial) {
  long long days = static_cast<long long>(std::floor(serial));
  if (days == 0) return {1900, 1, 0};
  if (days == 60) return {1900, 2, 29};
  // Undoes the shift made in SerialOfDate; 0 and 60 have no real date and were answered above.
  if (days < 60) days += 1;
  std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(days - kSerialOf1970))};
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day()))};
}

double SerialNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  double days = static_cast<double>(
      DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) + kSerialOf1970);
  return days + (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

}  // namespace formula
