#include "shared_strings.h"

#include <algorithm>

#include "biff_records.h"

namespace xls {
namespace {

// Where EXTSST points a reader for each bucket of strings.
struct BucketStart {
  std::uint32_t stream_offset;  // of the bucket's first string
  std::uint16_t record_offset;  // of that string within its record, header included
};

// Writes record data that may run over into CONTINUE records.
class ContinuedRecord {
 public:
  ContinuedRecord(ByteBuffer& out, std::uint16_t type) : out_(out), start_(BeginRecord(out, type)) {}
  ~ContinuedRecord() { EndRecord(out_, start_); }

  std::size_t Room() const { return kMaxRecordData - (out_.size() - start_ - 4); }
  std::size_t OffsetInRecord() const { return out_.size() - start_; }
  // CONTINUE: the rest of the previous record's data.
  void Continue() {
    EndRecord(out_, start_);
    start_ = BeginRecord(out_, 0x003C);
  }

 private:
  ByteBuffer& out_;
  std::size_t start_;
};

// Strings per EXTSST bucket, as readers that seek with it compute it: at least 8, and at most
// 128 full buckets.
std::uint16_t StringsPerBucket(std::size_t unique) {
  return static_cast<std::uint16_t>(std::max<std::size_t>(8, unique / 128 + 1));
}

// FNV-1a over the text's units.
std::uint32_t HashOf(std::u16string_view text) {
  std::uint32_t hash = 2166136261u;
  for (char16_t unit : text) {
    hash = (hash ^ (unit & 0xFF)) * 16777619u;
    hash = (hash ^ (unit >> 8)) * 16777619u;
  }
  return hash;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }

// A string starts where its header and first character fit, so that no piece is empty.
std::size_t HeaderAndFirstCharacterBytes(std::u16string_view text, bool wide) {
  if (text.empty()) return 3;
  if (!wide) return 4;
  return IsHighSurrogate(text[0]) && text.size() > 1 ? 7 : 5;
}

// One XLUnicodeRichExtendedString: cch, option flags (fHighByte only), characters. The header
// never splits; the characters split between whole characters, and each CONTINUE that carries
// the rest begins with a fresh option-flags byte.
void WriteSstString(ByteBuffer& out, ContinuedRecord& record, std::u16string_view text, bool wide) {
  std::size_t unit_bytes = wide ? 2 : 1;
  std::uint8_t flags = wide ? 1 : 0;
  out.U16(static_cast<std::uint16_t>(text.size()));
  out.U8(flags);
  while (!text.empty()) {
    std::size_t fit = std::min(text.size(), record.Room() / unit_bytes);
    // A surrogate pair stays in one piece, for readers that decode each piece on its own.
    if (wide && fit < text.size() && fit > 0 && IsHighSurrogate(text[fit - 1])) --fit;
    if (fit == 0) {
      record.Continue();
      out.U8(flags);
      continue;
    }
    WriteUnits(out, text.substr(0, fit), wide);
    text.remove_prefix(fit);
  }
}

}  // namespace

std::uint32_t SharedStrings::Add(std::u16string_view text) {
  ++references_;
  if (2 * (unique_.size() + 1) > slots_.size()) Grow();
  std::uint32_t hash = HashOf(text);
  std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    std::uint32_t entry = slots_[slot];
    if (entry == 0) {
      slots_[slot] = static_cast<std::uint32_t>(unique_.size() + 1);
      unique_.push_back(text);
      hashes_.push_back(hash);
      return static_cast<std::uint32_t>(unique_.size() - 1);
    }
    if (hashes_[entry - 1] == hash && unique_[entry - 1] == text) return entry - 1;
  }
}

void SharedStrings::Grow() {
  slots_.assign(std::max<std::size_t>(64, 2 * slots_.size()), 0);
  std::size_t mask = slots_.size() - 1;
  for (std::size_t i = 0; i < unique_.size(); ++i) {
    std::size_t slot = hashes_[i] & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<std::uint32_t>(i + 1);
  }
}

void SharedStrings::Write(ByteBuffer& out) const {
  std::uint16_t per_bucket = StringsPerBucket(unique_.size());
  std::vector<BucketStart> buckets;
  {
    // SST: total count of cell references, count of unique strings, the strings.
    ContinuedRecord record(out, 0x00FC);
    out.U32(references_);
    out.U32(static_cast<std::uint32_t>(unique_.size()));
    for (std::size_t i = 0; i < unique_.size(); ++i) {
      bool wide = NeedsWideUnits(unique_[i]);
      if (record.Room() < HeaderAndFirstCharacterBytes(unique_[i], wide)) record.Continue();
      if (i % per_bucket == 0) {
        buckets.push_back({static_cast<std::uint32_t>(out.size()),
                           static_cast<std::uint16_t>(record.OffsetInRecord())});
      }
      WriteSstString(out, record, unique_[i], wide);
    }
  }
  // EXTSST: strings per bucket, then per bucket the stream offset and record offset of its first string.
  std::size_t start = BeginRecord(out, 0x00FF);
  out.U16(per_bucket);
  for (const BucketStart& bucket : buckets) {
    out.U32(bucket.stream_offset);
    out.U16(bucket.record_offset);
    out.U16(0);
  }
  EndRecord(out, start);
}

}  // namespace xls
