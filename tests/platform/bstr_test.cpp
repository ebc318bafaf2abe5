#include <gtest/gtest.h>

#include <cstring>

#include "platform.h"

namespace {

TEST(Bstr, ByteCountPrefixTextAndTerminator) {
  BSTR text = SysAllocStringByteLen(nullptr, 16);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(reinterpret_cast<uint32_t*>(text)[-1], 16u);
  EXPECT_EQ(SysStringLen(text), 8u);
  EXPECT_EQ(SysStringByteLen(text), 16u);
  EXPECT_EQ(text[8], 0);
  SysFreeString(text);
}

TEST(Bstr, OddByteCountKeepsItsLengthAndAZeroUnitAfterIt) {
  BSTR text = SysAllocStringByteLen("abc", 3);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringByteLen(text), 3u);
  EXPECT_EQ(SysStringLen(text), 1u);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  EXPECT_EQ(std::memcmp(bytes, "abc", 3), 0);
  EXPECT_EQ(bytes[3], 0);
  EXPECT_EQ(bytes[4], 0);
  SysFreeString(text);
}

TEST(Bstr, ZeroUnitsInsideAreKept) {
  const OLECHAR units[] = {u'a', 0, u'b'};
  BSTR text = SysAllocStringLen(units, 3);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 3u);
  EXPECT_EQ(text[1], 0);
  EXPECT_EQ(text[2], u'b');
  SysFreeString(text);
}

TEST(Bstr, CountsOfTwoToThe31OrMoreAreRefused) {
  EXPECT_EQ(SysAllocStringByteLen(nullptr, 0x80000000u), nullptr);
  EXPECT_EQ(SysAllocStringByteLen(nullptr, 0xFFFFFFFFu), nullptr);
  EXPECT_EQ(SysAllocStringLen(nullptr, 0x40000000u), nullptr);
  EXPECT_EQ(SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr);
}

TEST(Bstr, NullIsTheEmptyString) {
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  SysFreeString(nullptr);
}

TEST(Bstr, AllocStringCopiesUpToTheTerminator) {
  const OLECHAR units[] = {u'x', u'y', 0};
  BSTR text = SysAllocString(units);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 2u);
  SysFreeString(text);
}

}  // namespace
