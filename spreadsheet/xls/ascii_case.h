// Names that compare ignoring ASCII case, as sheet names and the container's entry names do.
#pragma once

#include <algorithm>
#include <string_view>

namespace xls {

inline char16_t AsciiLower(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? unit - u'A' + u'a' : unit; }

inline bool EqualIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char16_t x, char16_t y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace xls
