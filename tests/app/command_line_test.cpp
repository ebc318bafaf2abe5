#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "command_tail.h"
#include "show_window.h"

namespace {

TEST(SkipProgramNameTest, TailOfEachCommandLineShape) {
  struct Case {
    std::string line;
    std::string tail;
  };
  const Case cases[] = {
      {"\"C:\\Program Files\\x.exe\"  /a b", "/a b"},
      {"\"C:\\x.exe\"/a", "/a"},
      {"x.exe   a  b ", "a  b "},
      {"x.exe", ""},
      {"x.exe\tb", "\tb"},
      {" x.exe", "x.exe"},
      {"\"x.exe a", ""},
      {"", ""},
      {"x.exe\x01z", "\x01z"},          // a control character begins the tail
      {"caf\xE9.exe arg", "arg"},       // bytes above 0x7F belong to the name
      {"\"\" a", "a"},                  // an empty quoted name
      {"\"x.exe\"\tb", "\tb"},          // only blanks follow a quote away
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    LPSTR tail = app::SkipProgramName(line.data());
    EXPECT_EQ(std::string(tail), c.tail) << "command line [" << c.line << "]";
    EXPECT_GE(tail, line.data());
    EXPECT_LE(tail, line.data() + line.size()) << "the tail points into the command line";
  }
}

TEST(ShowWindowValueTest, TheFlagDecidesWhetherWShowWindowCounts) {
  struct Case {
    DWORD flags;
    WORD showWindow;
    int expected;
  };
  const Case cases[] = {
      {STARTF_USESHOWWINDOW, 7, 7},
      {0, 7, SW_SHOWDEFAULT},
      {0, 0, SW_SHOWDEFAULT},
      {STARTF_USESHOWWINDOW, 0, 0},
      {STARTF_USESHOWWINDOW | 0x100, 3, 3},
      {0x100, 3, SW_SHOWDEFAULT},
      {STARTF_USESHOWWINDOW, 0xFFFF, 65535},  // zero-extended
  };
  for (const Case& c : cases) {
    STARTUPINFOA info;
    std::memset(&info, 0, sizeof info);
    info.dwFlags = c.flags;
    info.wShowWindow = c.showWindow;
    EXPECT_EQ(app::ShowWindowValue(info), c.expected) << "flags " << c.flags << ", wShowWindow " << c.showWindow;
  }
}

}  // namespace
