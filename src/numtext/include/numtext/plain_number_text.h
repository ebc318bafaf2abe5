// The plain text of a number: at most 15 significant digits, in plain or
// exponent form, without blanks.
#pragma once

#include <cstdint>

#include "automation/ansi_text.h"

namespace numtext {

inline constexpr int kPlainNumberTextMax = 23;

// Writes the text into out and gives its length (1 .. kPlainNumberTextMax).
int WritePlainNumberText(long double value, char (&out)[kPlainNumberTextMax]);

// The text as a new AnsiText; the empty text when it cannot be allocated.
automation::AnsiText PlainNumberText(long double value);

}  // namespace numtext
