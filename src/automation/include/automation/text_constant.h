// Text constants as the program stores them: an unsigned 16-bit byte count
// (low byte first) followed by that many bytes, without a terminator.
//
// Written in source from a string literal, e.g.
//   constexpr StoredText kProgId{"Excel.Application.8"};
// and handed around as a TextConstant, which views one stored record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace automation {

template <size_t LiteralSize>
struct StoredText {
  static_assert(LiteralSize >= 1 && LiteralSize - 1 <= 0xFFFF, "a text constant holds at most 65535 bytes");

  // Every byte of the literal but its terminator; zero bytes inside it count.
  consteval StoredText(const char (&literal)[LiteralSize]) : record{} {
    constexpr size_t byteCount = LiteralSize - 1;
    record[0] = static_cast<unsigned char>(byteCount & 0xFF);
    record[1] = static_cast<unsigned char>(byteCount >> 8);
    for (size_t i = 0; i < byteCount; ++i) record[2 + i] = static_cast<unsigned char>(literal[i]);
  }

  unsigned char record[LiteralSize + 1];
};

class TextConstant {
 public:
  template <size_t LiteralSize>
  constexpr TextConstant(const StoredText<LiteralSize>& stored) : record_(stored.record) {}

  constexpr uint16_t ByteCount() const { return static_cast<uint16_t>(record_[0] | (record_[1] << 8)); }
  constexpr const unsigned char* Bytes() const { return record_ + 2; }

 private:
  const unsigned char* record_;
};

}  // namespace automation
