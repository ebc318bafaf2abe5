// UTF-8 to UTF-16 and back, for the JSON lines and the BSTRs they carry.
#pragma once

#include <string>
#include <string_view>

namespace call {

std::u16string Utf16(std::string_view utf8);
// Lone surrogates become U+FFFD: JSON text is UTF-8.
std::string Utf8(std::u16string_view utf16);

}  // namespace call
