#include "mask_section.h"

#include <cstddef>

namespace numtext {

namespace {

constexpr int kMaxSections = 3;

}  // namespace

SelectedMaskSection SelectMaskSection(std::string_view mask, long double value) {
  // ends[i]: where section i + 1 ends; a missing separator counts as the mask's end.
  size_t ends[kMaxSections] = {mask.size(), mask.size(), mask.size()};
  int separators = 0;
  bool quoted = false;
  for (size_t i = 0; i < mask.size() && separators < kMaxSections; ++i) {
    const char c = mask[i];
    if (quoted) {
      quoted = c != '"';
    } else if (c == '"') {
      quoted = true;
    } else if (c == '\\') {
      ++i;
    } else if (c == ';') {
      ends[separators++] = i;
    }
  }

  auto sectionText = [&](int index) {
    const size_t begin = index == 0 ? 0 : ends[index - 1] + 1;
    // Not substr: its range check would need the C++ library in the Windows program.
    return std::string_view(mask.data() + begin, ends[index] - begin);
  };
  const std::string_view first = sectionText(0);
  if (value > 0) return {first, value};
  if (value == 0) {
    if (separators >= 2 && !sectionText(2).empty()) return {sectionText(2), value};
    return {first, value};
  }
  if (separators >= 1 && !sectionText(1).empty()) return {sectionText(1), -value};
  return {first, value};
}

}  // namespace numtext
