// Texts compared as the application compares them: ignoring the case of ASCII and Latin-1
// letters, and matched against patterns with wildcards.
#pragma once

#include <string>
#include <string_view>

namespace formula {

// Upper-case of ASCII and Latin-1 letters, for comparisons that ignore case.
std::u16string FoldCase(std::u16string_view text);

// Whether `text` matches `pattern`, ignoring case, where * stands for any run of characters, ?
// for one, and ~ takes the next character as it is.
bool WildcardMatch(std::u16string_view pattern, std::u16string_view text);

}  // namespace formula
