// Numbers as automation texts, read and written in the en-US locale.
#pragma once

#include <string>
#include <string_view>

#include "platform.h"

namespace platform {

// Reads a number: blanks around it, a leading sign, an optional '$', digits
// with ',' between thousands, a '.' fraction and an 'E' exponent.
// DISP_E_TYPEMISMATCH for any other text, DISP_E_OVERFLOW beyond a double.
HRESULT ParseNumberText(std::u16string_view text, double& value);
// The same into a long double, whose 64-bit significand reads every 64-bit
// integer text exactly; DISP_E_OVERFLOW only beyond a long double.
HRESULT ParseNumberText(std::u16string_view text, long double& value);

// A whole number of the 64-bit signed or unsigned range in plain digits.
std::string WholeNumberText(long double value);

// A number with at most `significantDigits` digits, in exponent form
// ("1E+20", "1.5E-07") when it is too large or too small for plain digits.
std::string NumberText(double value, int significantDigits);

}  // namespace platform
