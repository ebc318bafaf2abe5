// UTF-8 beside the UTF-16 of cells and names: file names and messages of the
// writer and the preview are UTF-8, cairo draws UTF-8, EXCEPINFO wants UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace xls {

// An unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

// Each byte of a malformed sequence (overlong, a surrogate, beyond U+10FFFF,
// cut short) becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

// Whether every byte belongs to a well-formed sequence (none of the faults above).
bool IsValidUtf8(std::string_view text);

}  // namespace xls
