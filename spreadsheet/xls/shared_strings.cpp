#include "shared_strings.h"

#include <algorithm>

#include "biff_records.h"

namespace xls {
namespace {

// Strings per EXTSST bucket, as readers that seek with it compute it: at least 8, and at most
// 128 full buckets.
std::uint16_t StringsPerBucket(std::size_t unique) {
  return static_cast<std::uint16_t>(std::max<std::size_t>(8, unique / 128 + 1));
}

// FNV-1a over the text's units, a unit a step.
std::uint32_t HashOf(std::u16string_view text) {
  std::uint32_t hash = 2166136261u;
  for (char16_t unit : text) hash = (hash ^ unit) * 16777619u;
  return hash;
}

// A taken slot: the text's hash beside 1 + its index, so that most mismatches are seen
// without reading the text.
std::uint64_t SlotOf(std::uint32_t hash, std::size_t index) { return std::uint64_t{hash} << 32 | (index + 1); }

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }

// A string starts where its header and first character fit, so that no piece is empty.
std::size_t HeaderAndFirstCharacterBytes(std::u16string_view text, bool wide) {
  if (text.empty()) return 3;
  if (!wide) return 4;
  return IsHighSurrogate(text[0]) && text.size() > 1 ? 7 : 5;
}

}  // namespace

SharedStrings::SharedStrings(ByteBuffer& sst) : sst_(sst) {
  // SST: total count of cell references and count of unique strings, both filled in by Write,
  // then the strings.
  record_start_ = BeginRecord(sst_, RecordType::kSST);
  sst_.Zeros(8);
}

std::uint32_t SharedStrings::Add(std::u16string_view text) {
  ++references_;
  if (2 * (unique_.size() + 1) > slots_.size()) Grow();
  std::uint32_t hash = HashOf(text);
  std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    std::uint64_t entry = slots_[slot];
    if (entry == 0) {
      slots_[slot] = SlotOf(hash, unique_.size());
      unique_.push_back(text);
      Encode(text);
      return static_cast<std::uint32_t>(unique_.size() - 1);
    }
    auto index = static_cast<std::uint32_t>(entry) - 1;
    if (entry >> 32 == hash && unique_[index] == text) return index;
  }
}

void SharedStrings::Prefetch(std::u16string_view text) const {
  if (!slots_.empty()) __builtin_prefetch(&slots_[HashOf(text) & (slots_.size() - 1)]);
}

void SharedStrings::Grow() {
  std::vector<std::uint64_t> old = std::move(slots_);
  slots_.assign(std::max<std::size_t>(64, 2 * old.size()), 0);
  std::size_t mask = slots_.size() - 1;
  for (std::uint64_t entry : old) {
    if (entry == 0) continue;
    std::size_t slot = (entry >> 32) & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = entry;
  }
}

std::size_t SharedStrings::Room() const { return kMaxRecordData - (sst_.size() - record_start_ - 4); }

// CONTINUE: the rest of the previous record's data.
void SharedStrings::Continue() {
  EndRecord(sst_, record_start_);
  record_start_ = BeginRecord(sst_, RecordType::kContinue);
}

// One XLUnicodeRichExtendedString: cch, option flags (fHighByte only), characters. The header
// never splits, nor does it part from the first character; the characters split between whole
// characters, and each CONTINUE that carries the rest begins with a fresh option-flags byte.
void SharedStrings::Encode(std::u16string_view text) {
  bool wide = NeedsWideUnits(text);
  if (Room() < HeaderAndFirstCharacterBytes(text, wide)) Continue();
  starts_.push_back({static_cast<std::uint32_t>(sst_.size()), static_cast<std::uint16_t>(sst_.size() - record_start_)});
  std::size_t unit_bytes = wide ? 2 : 1;
  std::uint8_t flags = wide ? 1 : 0;
  sst_.U16(static_cast<std::uint16_t>(text.size()));
  sst_.U8(flags);
  while (!text.empty()) {
    std::size_t fit = std::min(text.size(), Room() / unit_bytes);
    // A surrogate pair stays in one piece, for readers that decode each piece on its own.
    if (wide && fit < text.size() && fit > 0 && IsHighSurrogate(text[fit - 1])) --fit;
    if (fit == 0) {
      Continue();
      sst_.U8(flags);
      continue;
    }
    WriteUnits(sst_, text.substr(0, fit), wide);
    text.remove_prefix(fit);
  }
}

void SharedStrings::Finish(std::size_t table_at, ByteBuffer& out) {
  EndRecord(sst_, record_start_);
  sst_.PatchU32(4, references_);
  sst_.PatchU32(8, static_cast<std::uint32_t>(unique_.size()));
  // EXTSST: strings per bucket, then per bucket the stream offset and record offset of its first
  // string.
  std::uint16_t per_bucket = StringsPerBucket(unique_.size());
  std::size_t start = BeginRecord(out, RecordType::kExtSST);
  out.U16(per_bucket);
  for (std::size_t i = 0; i < starts_.size(); i += per_bucket) {
    out.U32(static_cast<std::uint32_t>(table_at + starts_[i].in_table));
    out.U16(starts_[i].in_record);
    out.U16(0);
  }
  EndRecord(out, start);
}

}  // namespace xls
