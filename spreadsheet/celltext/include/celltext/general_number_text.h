// The text a number shows in the General format, shared by the print preview
// and the CSV writer so that both give the same text.
#pragma once

#include <string>

namespace celltext {

// The most characters the General format shows in a column of default width.
inline constexpr int kGeneralMaxCharacters = 11;

// The text a number shows in the General format when at most maxCharacters
// characters fit: plain decimals while the integer part fits and the number is
// not tiny, otherwise scientific ("1.23457E+12"), always from the 15
// significant digits the application keeps. Empty when nothing fits in
// maxCharacters; a value that is no finite number shows "#NUM!".
std::string GeneralNumberText(double value, int maxCharacters);

}  // namespace celltext
