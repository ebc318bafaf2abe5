// Dates as the application counts them: days since 31 December 1899 (1 is
// 1 January 1900), with the day 60, 29 February 1900, that the year 1900
// never had, kept for the sake of old workbooks.
#pragma once

#include <optional>

namespace formula {

struct CivilDate {
  int year = 1900, month = 1, day = 0;
};

// Months and days beyond their range carry over: (2024, 14, 1) is 1 February 2025. None
// before 0 or after 31 December 9999.
std::optional<double> SerialOfDate(int year, int month, int day);
// The date of the whole days of a serial number from 0 (0 is "0 January 1900").
CivilDate DateOfSerial(double serial);
// Now, in the machine's time zone, as a serial number with the time as its fraction.
double SerialNow();

}  // namespace formula
