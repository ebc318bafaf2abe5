// The days of the 1900 date system: 1 is 1 January 1900, and 60 the 29 February 1900 that the
// year never had, kept as the application keeps it for the sake of old workbooks.
#pragma once

namespace celltext {

struct CalendarDate {
  int year = 1900, month = 1, day = 0;
  int weekday = 0;  // 0 Sunday to 6 Saturday
};

// The last day a date shows: 31 December 9999.
inline constexpr long long kLastSerialDay = 2958465;

// Day 0 is "0 January 1900", a Saturday; `day` from 0 to kLastSerialDay.
CalendarDate DateOfSerialDay(long long day);

}  // namespace celltext
