// The digit generator: the leading significant decimal digits of a value,
// rounded, with the position of the decimal point.
#pragma once

namespace numtext {

struct DecimalDigitsResult {
  int pointPosition;  // |value| ~ 0.d1 d2 d3 ... x 10^pointPosition
  bool negative;
};

// Writes the digits of value into buffer, which holds count + 1 bytes
// (1 <= count <= 65535), followed by a zero byte: exactly count digits for
// count <= 19, else the 18 significant digits and one '0' (never rounded).
// Zero, denormal and not-a-number values give count '0' digits at point
// position 1; an infinity gives count '9' digits at point position 999.
DecimalDigitsResult DecimalDigits(long double value, int count, char* buffer);

// Adds one to the last of count decimal digits, carrying to the left. Gives
// true when the carry leaves the first digit; all digits are then '0'.
bool AddOneToLastDigit(char* digits, int count);

// Writes n in decimal without leading zeros (at most 10 characters) and gives
// the number of characters.
int WriteDecimal(unsigned n, char* out);

}  // namespace numtext
