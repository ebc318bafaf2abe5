#include "xls/utf8_text.h"

#include <cstdint>
#include <optional>

namespace xls {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Each writes the code point at `to` and returns the end of what it wrote.
char* AppendUtf8(char* to, char32_t code) {
  if (code < 0x80) {
    *to++ = static_cast<char>(code);
  } else if (code < 0x800) {
    *to++ = static_cast<char>(0xC0 | (code >> 6));
    *to++ = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *to++ = static_cast<char>(0xE0 | (code >> 12));
    *to++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *to++ = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *to++ = static_cast<char>(0xF0 | (code >> 18));
    *to++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *to++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *to++ = static_cast<char>(0x80 | (code & 0x3F));
  }
  return to;
}

char16_t* AppendUtf16(char16_t* to, char32_t code) {
  if (code >= 0x10000) {
    *to++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
    *to++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
  } else {
    *to++ = static_cast<char16_t>(code);
  }
  return to;
}

// The length of the sequence a lead byte opens; 0 for a byte no sequence starts with.
int SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 0;
}

// The code point of the sequence of `length` bytes at the start of `bytes`;
// nothing when it is malformed.
std::optional<char32_t> DecodeSequence(std::string_view bytes, int length) {
  auto lead = static_cast<std::uint8_t>(bytes[0]);
  char32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    auto next = static_cast<std::uint8_t>(bytes[k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (next & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || IsHighSurrogate(code) || IsLowSurrogate(code))
    return std::nullopt;
  return code;
}

}  // namespace

// Both conversions size their output for the longest result first and trim it at the end, so
// that a text costs one allocation; ASCII, the most common case, is copied as it is.

std::string Utf8FromUtf16(std::u16string_view text) {
  // At most three bytes for a unit: a pair of surrogates takes four for its two.
  std::string out(3 * text.size(), '\0');
  char* to = out.data();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    if (unit < 0x80) {
      *to++ = static_cast<char>(unit);
    } else if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      to = AppendUtf8(to, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      to = AppendUtf8(to, kReplacementCharacter);
    } else {
      to = AppendUtf8(to, unit);
    }
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return out;
}

std::u16string Utf16FromUtf8(std::string_view text) {
  // Never more units than bytes: a malformed byte gives one unit, a sequence of n bytes at most
  // two units for n >= 4.
  std::u16string out(text.size(), u'\0');
  char16_t* to = out.data();
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    if (lead < 0x80) {
      *to++ = lead;
      ++i;
      continue;
    }
    int length = SequenceLength(lead);
    std::optional<char32_t> code;
    if (length > 0 && i + length <= text.size()) code = DecodeSequence(text.substr(i), length);
    to = AppendUtf16(to, code.value_or(kReplacementCharacter));
    // A malformed sequence costs its first byte only; the next may start a good one.
    i += code ? length : 1;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return out;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    int length = SequenceLength(static_cast<std::uint8_t>(text[i]));
    if (length <= 0 || i + length > text.size() || !DecodeSequence(text.substr(i), length)) return false;
    i += length;
  }
  return true;
}

}  // namespace xls
