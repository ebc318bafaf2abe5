// The width a text takes in a cell's font, as the print preview sets it: the font's own
// advance widths, scaled to its size, without rounding to pixels.
#pragma once

#include <string_view>

#include "textwidth/font_faces.h"

namespace textwidth {

// A font as the preview draws it; the default is the sheet font, Arial 10.
struct Font {
  double size = 10;  // points
  bool bold = false;
  bool italic = false;
  Face face = Face::kLiberationSans;
};

// Points, for a single line of `text`.
double TextWidth(std::u16string_view text, const Font& font = {});
// The line height a row needs for the font: the application's 12.75 points for 10-point Arial.
double LineHeight(const Font& font = {});

}  // namespace textwidth
