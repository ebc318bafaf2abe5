#include "automation/ansi_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "heap_usage.h"
#include "recording_dispatch.h"

namespace automation {

namespace {

using recording::HeapBlocksInUse;
using recording::HeapIsCounted;
using recording::HeapRefusal;

AnsiText MakeText(const std::string& bytes) {
  AnsiText text = AllocText(static_cast<uint32_t>(bytes.size()));
  if (!bytes.empty()) std::memcpy(TextBytes(text), bytes.data(), bytes.size());
  return text;
}

std::string BytesOf(AnsiText text) {
  return std::string(reinterpret_cast<const char*>(TextBytes(text)), TextLength(text));
}

constexpr StoredText kLabelPrefix{"Cell "};
constexpr StoredText kEmpty{""};
constexpr StoredText kWithZero{"a\0b"};

TEST(TextConstantTest, IsStoredAsSixteenBitCountThenBytesWithoutTerminator) {
  constexpr StoredText kProgId{"Excel.Application.8"};
  static_assert(sizeof kProgId.record == 2 + 19);
  EXPECT_EQ(kProgId.record[0], 19);
  EXPECT_EQ(kProgId.record[1], 0);
  EXPECT_EQ(std::memcmp(kProgId.record + 2, "Excel.Application.8", 19), 0);

#define TEN "xxxxxxxxxx"
#define HUNDRED TEN TEN TEN TEN TEN TEN TEN TEN TEN TEN
  constexpr StoredText kLong{HUNDRED HUNDRED HUNDRED};
#undef HUNDRED
#undef TEN
  EXPECT_EQ(TextConstant(kLong).ByteCount(), 300);
  EXPECT_EQ(kLong.record[0], 300 & 0xFF);
  EXPECT_EQ(kLong.record[1], 300 >> 8);
}

TEST(TextFromConstantTest, CopiesEveryByteIncludingTrailingBlankAndZeroBytes) {
  ErrorState errors;
  AnsiText prefix = TextFromConstant(kLabelPrefix, errors);
  EXPECT_EQ(BytesOf(prefix), "Cell ");
  AnsiText withZero = TextFromConstant(kWithZero, errors);
  EXPECT_EQ(BytesOf(withZero), std::string("a\0b", 3));
  EXPECT_EQ(errors.Count(), 0);
  FreeText(prefix);
  FreeText(withZero);
}

TEST(TextFromConstantTest, EmptyConstantGivesEmptyTextWithoutAllocating) {
  ErrorState errors;
  long before = HeapBlocksInUse();
  AnsiText text = TextFromConstant(kEmpty, errors);
  EXPECT_EQ(text.bstr, nullptr);
  EXPECT_EQ(HeapBlocksInUse(), before);
  EXPECT_EQ(errors.Count(), 0);
}

TEST(TextFromCharacterTest, GivesOneByteOfAnyCode) {
  ErrorState errors;
  for (unsigned code : {0u, 65u, 69u, 0xFFu}) {
    AnsiText text = TextFromCharacter(static_cast<unsigned char>(code), errors);
    ASSERT_EQ(TextLength(text), 1u);
    EXPECT_EQ(TextBytes(text)[0], code);
    FreeText(text);
  }
  EXPECT_EQ(errors.Count(), 0);
}

TEST(ConcatTextTest, JoinsInOrderAndReleasesBothInputs) {
  ErrorState errors;
  long before = HeapBlocksInUse();
  AnsiText joined = ConcatText(TextFromConstant(kLabelPrefix, errors), MakeText("B"), errors);
  EXPECT_EQ(TextLength(joined), 6u);
  EXPECT_EQ(BytesOf(joined), "Cell B");
  FreeText(joined);
  EXPECT_EQ(HeapBlocksInUse(), before) << "an input text was not released";
  EXPECT_EQ(errors.Count(), 0);
}

TEST(ConcatTextTest, EmptySidesAreAllowed) {
  ErrorState errors;
  AnsiText both = ConcatText(AnsiText{}, AnsiText{}, errors);
  EXPECT_EQ(both.bstr, nullptr);
  AnsiText left = ConcatText(MakeText("ab"), AnsiText{}, errors);
  AnsiText right = ConcatText(AnsiText{}, MakeText("cd"), errors);
  EXPECT_EQ(BytesOf(left), "ab");
  EXPECT_EQ(BytesOf(right), "cd");
  EXPECT_EQ(errors.Count(), 0);
  FreeText(left);
  FreeText(right);
}

TEST(ToUnicodeBstrTest, ConvertsThroughTheAnsiCodePageAndReleasesTheText) {
  struct Case {
    std::string bytes;
    std::u16string expected;
  };
  const Case cases[] = {
      {"Test.xls", u"Test.xls"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"\x80", u"\u20AC"},
      {"\xE9", u"\u00E9"},
      {"$-597.00", u"$-597.00"},
  };
  for (const Case& c : cases) {
    long before = HeapBlocksInUse();
    BSTR unicode = ToUnicodeBstr(MakeText(c.bytes));
    ASSERT_NE(unicode, nullptr);
    EXPECT_EQ(SysStringLen(unicode), c.expected.size());
    EXPECT_EQ(SysStringByteLen(unicode), 2 * c.expected.size());
    EXPECT_EQ(recording::TextOf(unicode), c.expected);
    SysFreeString(unicode);
    EXPECT_EQ(HeapBlocksInUse(), before) << "the text was not released";
  }
}

TEST(ToUnicodeBstrTest, EmptyTextGivesNull) { EXPECT_EQ(ToUnicodeBstr(AnsiText{}), nullptr); }

TEST(AllocTextTest, CountsOfTwoToTheThirtyFirstOrMoreGiveTheEmptyText) {
  for (uint32_t count : {0x80000000u, 0xFFFFFFFFu}) EXPECT_EQ(AllocText(count).bstr, nullptr) << count;
}

TEST(ExhaustedTextMemoryTest, NewTextsAreEmptyAndRecordSeven) {
  if (!HeapIsCounted()) GTEST_SKIP() << "allocations cannot be refused here";
  ErrorState errors;
  AnsiText allocated, fromConstant, fromCharacter;
  {
    HeapRefusal refusal;
    allocated = AllocText(5);
    fromConstant = TextFromConstant(kLabelPrefix, errors);
    fromCharacter = TextFromCharacter('B', errors);
  }
  EXPECT_EQ(allocated.bstr, nullptr);
  EXPECT_EQ(fromConstant.bstr, nullptr);
  EXPECT_EQ(fromCharacter.bstr, nullptr);
  EXPECT_EQ(errors.Count(), 2) << "AllocText records nothing; the two text operations record one each";
  EXPECT_EQ(errors.Last(), kErrorOutOfTextMemory);
}

TEST(ExhaustedTextMemoryTest, ConcatTextRecordsSevenAndStillReleasesBothInputs) {
  if (!HeapIsCounted()) GTEST_SKIP() << "allocations cannot be refused here";
  ErrorState errors;
  long before = HeapBlocksInUse();
  AnsiText first = MakeText("Cell "), second = MakeText("B"), joined;
  {
    HeapRefusal refusal;
    joined = ConcatText(first, second, errors);
  }
  EXPECT_EQ(joined.bstr, nullptr);
  EXPECT_EQ(errors.Count(), 1);
  EXPECT_EQ(errors.Last(), kErrorOutOfTextMemory);
  EXPECT_EQ(HeapBlocksInUse(), before) << "an input text was not released";
}

TEST(ExhaustedTextMemoryTest, ToUnicodeBstrGivesNullAndStillReleasesTheText) {
  if (!HeapIsCounted()) GTEST_SKIP() << "allocations cannot be refused here";
  long before = HeapBlocksInUse();
  AnsiText text = MakeText("Test.xls");
  BSTR unicode;
  {
    HeapRefusal refusal;
    unicode = ToUnicodeBstr(text);
  }
  EXPECT_EQ(unicode, nullptr);
  EXPECT_EQ(HeapBlocksInUse(), before) << "the text was not released";
}

}  // namespace

}  // namespace automation
