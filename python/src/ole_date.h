// OLE Automation dates: days since 1899-12-30, the fraction (its magnitude,
// whatever the sign of the day) being the time of day, read to the millisecond.
#pragma once

#include <cstdint>

namespace xlfill_python {

struct CivilTime {
  int year, month, day, hour, minute, second, microsecond;
};

CivilTime CivilFromOleDate(double date);
double OleDateFromCivil(const CivilTime& time);

}  // namespace xlfill_python
