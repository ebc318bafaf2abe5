/*
 * Checks the conversions between UTF-8 and UTF-16 in both directions. Two tables compare single
 * inputs with exact results, and a third test sends text sampled from the whole code range through
 * both functions in turn. Neither conversion reports failure: what can't be decoded becomes U+FFFD
 * in the result. Only well-formed text can therefore come back unchanged, which is why the round
 * trip leaves surrogate code points out.
 */
#include "xls/utf8_text.h"

#include <gtest/gtest.h>

namespace xls {
namespace {

TEST(Utf8FromUtf16, EncodesEveryPlaneAndReplacesLoneSurrogates) {
  struct Case {
    std::u16string utf16;
    std::string utf8;
  };
  // A hex escape takes in every hex digit after it, so "\xbd" and "b" have to be separate
  // literals. In the last case the first high surrogate has no partner and is replaced, while the
  // second pairs with the low one.
  const Case cases[] = {
      {u"", ""},
      {u"Cell A1", "Cell A1"},
      {std::u16string(1, u'\0'), std::string(1, '\0')},              // a zero unit stays
      {u"\u00e9\u20ac", "\xc3\xa9\xe2\x82\xac"},                      // two and three bytes
      {u"\U0001F600", "\xf0\x9f\x98\x80"},                             // a surrogate pair
      {std::u16string{u'a', char16_t(0xD83D)}, "a\xef\xbf\xbd"},       // high surrogate at the end
      {std::u16string{char16_t(0xDE00), u'b'}, "\xef\xbf\xbd" "b"},    // low surrogate alone
      {std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)},
       "\xef\xbf\xbd\xf0\x9f\x98\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8FromUtf16(c.utf16), c.utf8);
}

TEST(Utf16FromUtf8, DecodesEveryLengthAndReplacesEachBadByte) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  };
  // Replacement goes byte by byte, not once per broken sequence: E2 82 without its third byte
  // gives two U+FFFD. C0 AF would otherwise decode to a slash and ED A0 80 to the surrogate D800.
  // Texts with a zero inside need an explicit length, or they'd end at it.
  const Case cases[] = {
      {"empty", "", u""},
      {"ascii with a zero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"two and three bytes", "\xc3\xa9\xe2\x82\xac", u"\u00e9\u20ac"},
      {"four bytes give a pair", "\xf0\x9f\x98\x80", u"\U0001F600"},
      {"highest code point", "\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"overlong slash", "\xc0\xaf", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"lone continuation byte", "a\x80" "b", u"a\uFFFD" "b"},
      {"cut short at the end", "a\xe2\x82", u"a\uFFFD\uFFFD"},
      {"cut short by a good character", "\xe2\x82" "A", u"\uFFFD\uFFFD" "A"},
      {"byte no sequence starts with", "\xff", u"\uFFFD"},
      {"the replacement character itself", "\xef\xbf\xbd", u"\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16) << c.name;
}

TEST(Utf8Text, WellFormedTextSurvivesTheRoundTrip) {
  std::u16string every;
  for (char32_t code = 1; code < 0x110000; code += 0x3F1) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    if (code < 0x10000) {
      every.push_back(static_cast<char16_t>(code));
    } else {
      // For example, U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its
      // lower ten, 0x200, give DE00.
      every.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      every.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    }
  }
  EXPECT_EQ(Utf16FromUtf8(Utf8FromUtf16(every)), every);
}

}  // namespace
}  // namespace xls
