// The width a text takes in a cell's font, as the print preview sets it: the font's own
// advance widths, scaled to its size, without rounding to pixels.
#pragma once

#include <string_view>

namespace textwidth {

// A font of Arial's widths (Liberation Sans where Arial is not installed).
struct Font {
  double size = 10;  // points
  bool bold = false;
};

// Points, for a single line of `text`.
double TextWidth(std::u16string_view text, const Font& font = {});
// The line height a row needs for the font: the application's 12.75 points for 10-point Arial.
double LineHeight(const Font& font = {});

}  // namespace textwidth
