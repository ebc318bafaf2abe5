// The lines a cell's text takes when it wraps: breaks where the text has them, then at spaces
// before the line grows wider than the room, a word wider than the room broken between its
// characters, as the application wraps.
#pragma once

#include <string_view>
#include <vector>

#include "textwidth/text_width.h"

namespace textwidth {

// The lines of `text` within `room` points (each at least one character); an empty text is
// one empty line.
std::vector<std::u16string_view> WrappedLines(std::u16string_view text, const Font& font, double room);

}  // namespace textwidth
