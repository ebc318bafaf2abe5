// The lines a cell's text takes when it wraps: breaks where the text has them, then at spaces
// before the line grows wider than the room, a word wider than the room broken between its
// characters, as the application wraps.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "textwidth/text_width.h"

namespace textwidth {

// The lines of `text` within `room` points (each at least one character); an empty text is
// one empty line.
std::vector<std::u16string_view> WrappedLines(std::u16string_view text, const Font& font, double room);
// The same with the widths of another measure: the points a piece of text takes.
using TextMeasure = std::function<double(std::u16string_view)>;
std::vector<std::u16string_view> WrappedLines(std::u16string_view text, const TextMeasure& width, double room);

}  // namespace textwidth
