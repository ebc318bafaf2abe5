// A growing little-endian byte buffer, the common ground of the record writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace xls {

class ByteBuffer {
 public:
  void U8(std::uint8_t value) { bytes_.push_back(value); }
  void U16(std::uint16_t value) { Put(value, 2); }
  void U32(std::uint32_t value) { Put(value, 4); }
  void F64(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Put(bits, 8);
  }
  void Append(std::span<const std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  void Zeros(std::size_t count) { bytes_.resize(bytes_.size() + count); }
  void PatchU16(std::size_t at, std::uint16_t value) { PatchLittleEndian(at, value, 2); }
  void PatchU32(std::size_t at, std::uint32_t value) { PatchLittleEndian(at, value, 4); }
  void AddU32(std::size_t at, std::uint32_t addend) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | bytes_[at + i];
    PatchU32(at, value + addend);
  }

  std::size_t size() const { return bytes_.size(); }
  void reserve(std::size_t size) { bytes_.reserve(size); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::vector<std::uint8_t> Release() { return std::move(bytes_); }

 private:
  void Put(std::uint64_t value, int width) {
    std::size_t at = bytes_.size();
    bytes_.resize(at + width);
    PatchLittleEndian(at, value, width);
  }
  void PatchLittleEndian(std::size_t at, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes_[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }

  std::vector<std::uint8_t> bytes_;
};

}  // namespace xls
