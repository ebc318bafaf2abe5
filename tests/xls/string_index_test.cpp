// EXTSST, the index into the shared string table, which none of the readers checks: each bucket
// must point at the header of its first string, in the record that holds it.
#include <gtest/gtest.h>

#include <set>

#include "workbook_samples.h"
#include "workbook_stream.h"
#include "xls_test_support.h"

namespace xls::testing {
namespace {

std::uint32_t ReadLittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
  return value;
}

TEST(SharedStringIndex, EveryBucketPointsAtItsFirstString) {
  // Texts of varied widths and lengths, so that many cross record boundaries.
  std::vector<std::u16string> texts;
  WorkbookData workbook;
  SheetData& sheet = workbook.sheets.emplace_back(SheetData{u"Sheet1", {}});
  for (int i = 0; i < 3000; ++i) {
    std::u16string text = (i % 3 ? Cycle(u'a', 26, i % 700) : Cycle(u'\u4E00', 100, i % 900)) + u"#";
    for (char digit : std::to_string(i)) text += static_cast<char16_t>(digit);
    texts.push_back(text);
    sheet.cells[{static_cast<std::uint16_t>(i), 0}] = text;
  }
  std::vector<std::uint8_t> stream = JoinedStream(workbook);

  std::set<std::size_t> string_record_starts;  // SST and its CONTINUE records
  std::size_t extsst = 0;
  for (std::size_t at = 0; at < stream.size();) {
    std::uint32_t type = ReadLittleEndian(stream, at, 2);
    if (type == 0x00FC || (type == 0x003C && !string_record_starts.empty() && extsst == 0)) string_record_starts.insert(at);
    if (type == 0x00FF) extsst = at;
    if (type == 0x000A) break;  // the end of the globals
    at += 4 + ReadLittleEndian(stream, at + 2, 2);
  }
  ASSERT_NE(extsst, 0u);
  std::size_t per_bucket = ReadLittleEndian(stream, extsst + 4, 2);
  std::size_t buckets = ReadLittleEndian(stream, extsst + 2, 2) / 8;
  EXPECT_GE(per_bucket, 8u);
  ASSERT_EQ(buckets, (texts.size() + per_bucket - 1) / per_bucket);

  for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
    std::size_t entry = extsst + 6 + 8 * bucket;
    std::size_t string_at = ReadLittleEndian(stream, entry, 4);
    std::size_t offset_in_record = ReadLittleEndian(stream, entry + 4, 2);
    SCOPED_TRACE("bucket " + std::to_string(bucket));
    ASSERT_TRUE(string_record_starts.count(string_at - offset_in_record));
    const std::u16string& expected = texts[bucket * per_bucket];
    ASSERT_EQ(ReadLittleEndian(stream, string_at, 2), expected.size());
    bool wide = stream[string_at + 2] & 1;
    EXPECT_EQ(static_cast<char16_t>(ReadLittleEndian(stream, string_at + 3, wide ? 2 : 1)), expected[0]);
  }
}

}  // namespace
}  // namespace xls::testing
