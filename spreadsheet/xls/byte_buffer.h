// A growing little-endian byte buffer, the common ground of the record writers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

namespace xls {

class ByteBuffer {
 public:
  void U8(std::uint8_t value) { *Grow(1) = value; }
  void U16(std::uint16_t value) { Store(Grow(2), value, 2); }
  void U32(std::uint32_t value) { Store(Grow(4), value, 4); }
  void F64(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Store(Grow(8), bits, 8);
  }
  void Append(std::span<const std::uint8_t> bytes) {
    if (!bytes.empty()) std::memcpy(Grow(bytes.size()), bytes.data(), bytes.size());
  }
  void Zeros(std::size_t count) { std::memset(Grow(count), 0, count); }
  // Room for `count` more bytes, which the caller fills.
  std::uint8_t* Grow(std::size_t count) {
    if (size_ + count > room_) Reallocate(std::max({2 * room_, size_ + count, std::size_t{256}}));
    std::uint8_t* at = bytes_.get() + size_;
    size_ += count;
    return at;
  }
  void PatchU16(std::size_t at, std::uint16_t value) { Store(bytes_.get() + at, value, 2); }
  void PatchU32(std::size_t at, std::uint32_t value) { Store(bytes_.get() + at, value, 4); }
  void AddU32(std::size_t at, std::uint32_t addend) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | bytes_[at + i];
    PatchU32(at, value + addend);
  }

  std::size_t size() const { return size_; }
  std::span<const std::uint8_t> bytes() const { return {bytes_.get(), size_}; }
  // Room for `size` bytes in all, so that writing them never moves the buffer. The room is not
  // cleared: the system provides its pages only as they are written.
  void reserve(std::size_t size) {
    if (size > room_) Reallocate(size);
  }

 private:
  static void Store(std::uint8_t* to, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) to[i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  void Reallocate(std::size_t room) {
    std::unique_ptr<std::uint8_t[]> bigger(new std::uint8_t[room]);
    if (size_) std::memcpy(bigger.get(), bytes_.get(), size_);
    bytes_ = std::move(bigger);
    room_ = room;
  }

  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
  std::size_t room_ = 0;
};

}  // namespace xls
