// Dates and times of a section: serial numbers of the 1900 date system shown as days, months,
// years, hours, minutes, seconds, elapsed time and AM/PM.
#pragma once

#include "celltext/number_format.h"
#include "format_code.h"

namespace celltext {

// False for a serial before 0 or after 31 December 9999, which no date shows.
bool AppendDateSection(const FormatSection& section, double serial, FormattedText& out);

}  // namespace celltext
