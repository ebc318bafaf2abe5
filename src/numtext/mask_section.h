// A picture mask holds up to three sections separated by ';': for positive
// values, for negative values, and for zero.
#pragma once

#include <string_view>

namespace numtext {

struct SelectedMaskSection {
  std::string_view section;  // a stretch of the mask; empty means plain number text
  long double value;         // the value to format, negated when the negative section applies
};

// Chooses the section of a non-empty mask that formats value. A ';' inside a
// double-quoted run or right after a '\' does not separate; scanning stops at
// the third separator. A missing or empty section falls back to the first;
// the negative section formats the magnitude. Not-a-number counts as negative.
SelectedMaskSection SelectMaskSection(std::string_view mask, long double value);

}  // namespace numtext
