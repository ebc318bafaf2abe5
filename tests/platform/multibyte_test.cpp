#include <gtest/gtest.h>

#include <string>

#include "platform.h"
#include "system_libraries.h"

namespace {

// The bytes 0x80 to 0x9F of code page 1252; all other bytes are their own
// code point.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The conversion the automation client makes: count first, then convert
// into a BSTR of exactly that many units.
BSTR ToBstr(const std::string& bytes) {
  int count = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (count == 0) return nullptr;
  BSTR result = SysAllocStringByteLen(nullptr, static_cast<UINT>(2 * count));
  int written = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, bytes.data(), static_cast<int>(bytes.size()),
                                    reinterpret_cast<LPWSTR>(result), count);
  EXPECT_EQ(written, count);
  return result;
}

TEST(MultiByteToWideChar, EveryByteOfCodePage1252) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  BSTR text = ToBstr(all);
  ASSERT_EQ(SysStringLen(text), 256u);
  for (int byte = 0; byte < 256; ++byte) {
    char16_t expected = (byte >= 0x80 && byte <= 0x9F) ? kHighControls[byte - 0x80] : static_cast<char16_t>(byte);
    EXPECT_EQ(text[byte], expected) << "byte " << byte;
  }
  SysFreeString(text);
}

TEST(MultiByteToWideChar, EuroSignAndTheUndefinedBytes) {
  BSTR text = ToBstr("\x80\x81\x8D\x8F\x90\x9D");
  ASSERT_EQ(SysStringLen(text), 6u);
  EXPECT_EQ(text[0], 0x20AC);
  EXPECT_EQ(text[1], 0x81);
  EXPECT_EQ(text[2], 0x8D);
  EXPECT_EQ(text[3], 0x8F);
  EXPECT_EQ(text[4], 0x90);
  EXPECT_EQ(text[5], 0x9D);
  SysFreeString(text);
}

TEST(MultiByteToWideChar, TestXlsGivesEightUnitsOfSixteenBytes) {
  BSTR text = ToBstr("Test.xls");
  EXPECT_EQ(SysStringLen(text), 8u);
  EXPECT_EQ(SysStringByteLen(text), 16u);
  EXPECT_EQ(text[8], 0);
  SysFreeString(text);
}

TEST(MultiByteToWideChar, ZeroBytesInsideAreConverted) {
  BSTR text = ToBstr(std::string("a\0b", 3));
  ASSERT_EQ(SysStringLen(text), 3u);
  EXPECT_EQ(text[0], u'a');
  EXPECT_EQ(text[1], 0);
  EXPECT_EQ(text[2], u'b');
  SysFreeString(text);
}

TEST(MultiByteToWideChar, MinusOneCountsTheTerminator) {
  WCHAR out[4] = {1, 1, 1, 1};
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "ab", -1, nullptr, 0), 3);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "ab", -1, out, 4), 3);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(out[3], 1);
  // Any negative count is read as -1, and success leaves the last error.
  SetLastError(ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "ab", -2002, nullptr, 0), 3);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(MultiByteToWideChar, FailuresGiveZeroAndTheLastError) {
  WCHAR out[2];
  struct Case {
    const char* name;
    UINT codePage;
    DWORD flags;
    const char* source;
    int count;
    LPWSTR buffer;
    int room;
    DWORD error;
  } cases[] = {
      {"buffer too small", CP_ACP, 0, "abc", 3, out, 2, ERROR_INSUFFICIENT_BUFFER},
      {"unknown code page", 12345, 0, "abc", 3, nullptr, 0, ERROR_INVALID_PARAMETER},
      {"unknown flag", CP_ACP, 0x100, "abc", 3, nullptr, 0, ERROR_INVALID_FLAGS},
      {"null source", CP_ACP, 0, nullptr, 3, nullptr, 0, ERROR_INVALID_PARAMETER},
      {"zero bytes", CP_ACP, 0, "abc", 0, nullptr, 0, ERROR_INVALID_PARAMETER},
      {"room without buffer", CP_ACP, 0, "abc", 3, nullptr, 3, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(MultiByteToWideChar(c.codePage, c.flags, c.source, c.count, c.buffer, c.room), 0) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
}

}  // namespace
