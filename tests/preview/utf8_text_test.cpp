#include "utf8_text.h"

#include <gtest/gtest.h>

namespace preview {
namespace {

TEST(Utf8FromUtf16, EncodesEveryPlaneAndReplacesLoneSurrogates) {
  struct Case {
    std::u16string utf16;
    std::string utf8;
  };
  const Case cases[] = {
      {u"", ""},
      {u"Cell A1", "Cell A1"},
      {u"\u00e9\u20ac", "\xc3\xa9\xe2\x82\xac"},                      // two and three bytes
      {u"\U0001F600", "\xf0\x9f\x98\x80"},                             // a surrogate pair
      {std::u16string{u'a', char16_t(0xD83D)}, "a\xef\xbf\xbd"},       // high surrogate at the end
      {std::u16string{char16_t(0xDE00), u'b'}, "\xef\xbf\xbd" "b"},    // low surrogate alone
      {std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)},
       "\xef\xbf\xbd\xf0\x9f\x98\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8FromUtf16(c.utf16), c.utf8);
}

}  // namespace
}  // namespace preview
