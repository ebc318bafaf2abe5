// Where a wrapped text breaks: at its own breaks, at the last space that fits, and inside a
// word too long for the room, never inside a surrogate pair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textwidth/text_lines.h"

namespace {

std::string Joined(const std::vector<std::u16string_view>& lines) {
  std::string joined;
  for (std::u16string_view line : lines) {
    if (!joined.empty()) joined += '|';
    for (char16_t unit : line) joined += unit < 0x80 ? static_cast<char>(unit) : '?';
  }
  return joined;
}

TEST(WrappedLines, BreakWhereTheTextAndTheRoomSay) {
  const double kRoom = 30;  // points: "three" in Arial 10 takes about 23, "one two" about 35
  struct Case {
    std::u16string text;
    std::string lines;
  } cases[] = {
      {u"one two three", "one|two|three"},
      {u"one\ntwo", "one|two"},
      {u"one\n\ntwo\n", "one||two|"},
      {u"", ""},
      {u"ab", "ab"},
      {u"mmmmmmmmmm", "mmm|mmm|mmm|m"},                 // 8.3 points a letter
      {u"one   two", "one|two"},                        // spaces at a break are not shown
      {u"\U00020000\U00020001\U00020002\U00020003", "??????|??"},  // pairs of an em, kept whole
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Joined(textwidth::WrappedLines(c.text, textwidth::Font{}, kRoom)), c.lines);
  }
  // A room too narrow for any character still takes one a line.
  EXPECT_EQ(Joined(textwidth::WrappedLines(u"abc", textwidth::Font{}, 0)), "a|b|c");
  // A larger font breaks sooner.
  EXPECT_EQ(Joined(textwidth::WrappedLines(u"one two", {.size = 20}, 60)), "one|two");
}

}  // namespace
