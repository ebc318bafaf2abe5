/*
 * Takes a BIFF8 stream apart in two layers: RecordCursor steps from record to record, and the two
 * readers take fields from the data it exposes. FieldReader stays within one span, while
 * ContinuedReader moves the cursor it shares with its caller into the CONTINUE records it needs,
 * so the caller's following Next() goes on after the last one entered. Spans point into the stream
 * without copying, so its bytes must outlive them.
 */
#include "record_cursor.h"

#include <algorithm>

#include "little_endian.h"
#include "read_failure.h"

namespace xls {
namespace {

std::string Hex(RecordType record) {
  auto type = static_cast<std::uint16_t>(record);
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(type >> shift) & 0xF];
  return text;
}

}  // namespace

bool RecordCursor::Next() {
  // Fewer than four bytes cannot hold a record's type and length, and count as the end, not as
  // damage.
  if (next_ + 4 > stream_.size()) return false;
  type_ = LoadU16(stream_.data() + next_);
  std::size_t length = LoadU16(stream_.data() + next_ + 2);
  if (next_ + 4 + length > stream_.size()) ThrowDamaged("record " + Hex(type()) + " runs past the end of the workbook stream");
  data_ = stream_.subspan(next_ + 4, length);
  // A record at 0 with 8 bytes of data has them at 4 to 11, and the next record starts at 12.
  next_ += 4 + length;
  return true;
}

std::uint16_t RecordCursor::FollowingType() const {
  return next_ + 4 <= stream_.size() ? LoadU16(stream_.data() + next_) : 0;
}

Bytes FieldReader::Take(std::size_t count) {
  // Comparing with what is left avoids the sum at_ + count, which could overflow.
  if (count > left()) ThrowDamaged("record " + Hex(type_) + " is shorter than its fields");
  Bytes taken = data_.subspan(at_, count);
  at_ += count;
  return taken;
}

std::uint16_t FieldReader::U16() { return LoadU16(Take(2).data()); }
std::uint32_t FieldReader::U32() { return LoadU32(Take(4).data()); }
double FieldReader::F64() { return LoadF64(Take(8).data()); }

std::u16string FieldReader::ShortString() {
  std::size_t count = U8();
  bool wide = U8() & 0x01;
  Bytes units = Take(count * (wide ? 2 : 1));
  std::u16string text;
  text.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    text.push_back(wide ? static_cast<char16_t>(LoadU16(units.data() + 2 * i)) : units[i]);
  }
  return text;
}

bool ContinuedReader::Advance() {
  if (records_.FollowingType() != static_cast<std::uint16_t>(RecordType::kContinue)) return false;
  records_.Next();
  segment_ = records_.data();
  at_ = 0;
  return true;
}

void ContinuedReader::AdvanceOrThrow() {
  if (!Advance()) ThrowDamaged("a string runs past the end of its record");
}

// The loop, rather than a single test, passes over CONTINUE records without data.
std::uint8_t ContinuedReader::U8() {
  while (at_ == segment_.size()) AdvanceOrThrow();
  return segment_[at_++];
}

std::uint16_t ContinuedReader::U16() {
  // The low byte is read in its own statement, since C++ does not fix which operand of | is
  // evaluated first.
  std::uint16_t low = U8();
  return static_cast<std::uint16_t>(low | U8() << 8);
}

std::uint32_t ContinuedReader::U32() {
  std::uint32_t low = U16();
  return low | std::uint32_t{U16()} << 16;
}

void ContinuedReader::Skip(std::size_t count) {
  while (count > 0) {
    while (at_ == segment_.size()) AdvanceOrThrow();
    std::size_t step = std::min(count, segment_.size() - at_);
    at_ += step;
    count -= step;
  }
}

void ContinuedReader::Characters(std::size_t count, bool wide, std::u16string& out) {
  out.reserve(out.size() + count);
  while (count > 0) {
    if (at_ == segment_.size()) {
      AdvanceOrThrow();
      // The fresh option byte replaces `wide`, so one string may change between one-byte and
      // two-byte characters on the way.
      wide = U8() & 0x01;
    }
    std::size_t unit_bytes = wide ? 2 : 1;
    // Whole characters only: with 5 bytes left, two wide ones fit, and if more are due the odd
    // byte makes the next round throw.
    std::size_t fit = std::min(count, (segment_.size() - at_) / unit_bytes);
    if (fit == 0) ThrowDamaged("a character is split between two records");
    const std::uint8_t* from = segment_.data() + at_;
    for (std::size_t i = 0; i < fit; ++i) out.push_back(wide ? static_cast<char16_t>(LoadU16(from + 2 * i)) : from[i]);
    at_ += fit * unit_bytes;
    count -= fit;
  }
}

std::u16string ContinuedReader::UnicodeString() {
  std::size_t count = U16();
  bool wide = U8() & 0x01;
  std::u16string text;
  Characters(count, wide, text);
  return text;
}

bool ContinuedReader::AtEnd() {
  // Not a mere query: when the current segment is used up, this moves the cursor into the next
  // CONTINUE.
  while (at_ == segment_.size()) {
    if (!Advance()) return true;
  }
  return false;
}

}  // namespace xls
