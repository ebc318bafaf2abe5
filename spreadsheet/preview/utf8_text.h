#pragma once

#include <string>
#include <string_view>

namespace preview {

// UTF-8 for cairo and for file names; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace preview
