// Number text under a picture mask such as "$#,.00".
#pragma once

#include "automation/ansi_text.h"
#include "automation/error_state.h"
#include "numtext/mask_digits.h"
#include "numtext/mask_template.h"

namespace numtext {

// The longest text a mask can give: every item shows at most one character,
// except the place that shows all remaining digits and the exponent place
// that shows the rest of the exponent; a ',' comes at most once per three
// digits or places, and one '-'.
inline constexpr int kLongestFormattedText =
    kMaxMaskItems + (kMaxDigitString + 1) + (kMaxMaskItems + kMaxDigitString + 1) / 3 + 1 + kMaxExponentText;

// The text of value laid out by mask; an empty mask, or an empty section for
// the value, gives its plain number text. The mask is released on every
// path. When the result cannot be allocated it is the empty text and error 7
// is recorded in errors.
automation::AnsiText FormatNumber(long double value, automation::AnsiText mask, automation::ErrorState& errors);

}  // namespace numtext
