#include "textwidth/text_width.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "font_widths.h"

namespace textwidth {
namespace {

// Wide scripts take the whole em; any other character the font lacks takes a digit's width.
bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0x20000 && c <= 0x3FFFD);
}

int Advance(const FontWidths& widths, char32_t c) {
  if (c >= kFirstTabled && c <= kLastTabled) return widths.tabled[c - kFirstTabled];
  const auto* extra = std::find(std::begin(kExtraCharacters), std::end(kExtraCharacters), c);
  if (extra != std::end(kExtraCharacters)) return widths.extra[extra - std::begin(kExtraCharacters)];
  if (IsWide(c)) return widths.unitsPerEm;
  return widths.tabled[U'0' - kFirstTabled];
}

}  // namespace

double TextWidth(std::u16string_view text, const Font& font) {
  const FontWidths& widths = kFaceWidths[static_cast<int>(font.face)][(font.bold ? 1 : 0) + (font.italic ? 2 : 0)];
  long units = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    units += Advance(widths, c);
  }
  return units * font.size / widths.unitsPerEm;
}

// The font's height and the room the application keeps around it, in whole pixels at 96 dots
// per inch: 17 pixels for 10 points, 20 for 12, 24 for 14.
double LineHeight(const Font& font) { return std::round(font.size * 1.275 / 0.75) * 0.75; }

}  // namespace textwidth
