#include "textwidth/text_lines.h"

namespace textwidth {
namespace {

std::size_t CharacterLength(std::u16string_view text, std::size_t at) {
  return text[at] >= 0xD800 && text[at] < 0xDC00 && at + 1 < text.size() ? 2 : 1;
}

// The longest start of `text` that fits `room`: up to its last space that fits (the space
// stays with the line), else as many characters as fit, at least one.
std::size_t LineLength(std::u16string_view text, const TextMeasure& measure, double room) {
  std::size_t fits = 0, last_space = 0;
  double width = 0;
  while (fits < text.size()) {
    std::size_t next = fits + CharacterLength(text, fits);
    width += measure(text.substr(fits, next - fits));
    if (width > room) break;
    fits = next;
    if (text[fits - 1] == u' ') last_space = fits;
  }
  if (fits == text.size()) return fits;
  if (last_space > 0) return last_space;
  return fits > 0 ? fits : CharacterLength(text, 0);
}

}  // namespace

std::vector<std::u16string_view> WrappedLines(std::u16string_view text, const Font& font, double room) {
  return WrappedLines(text, [&font](std::u16string_view piece) { return TextWidth(piece, font); }, room);
}

std::vector<std::u16string_view> WrappedLines(std::u16string_view text, const TextMeasure& width, double room) {
  std::vector<std::u16string_view> lines;
  for (;;) {
    std::size_t end = text.find(u'\n');
    std::u16string_view paragraph = text.substr(0, end);
    do {
      std::size_t length = paragraph.empty() ? 0 : LineLength(paragraph, width, room);
      std::u16string_view line = paragraph.substr(0, length);
      while (!line.empty() && line.back() == u' ' && length < paragraph.size()) line.remove_suffix(1);
      lines.push_back(line);
      paragraph.remove_prefix(length);
    } while (!paragraph.empty());
    if (end == std::u16string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

}  // namespace textwidth
