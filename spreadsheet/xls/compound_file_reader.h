// Streams read out of a Compound File (versions 3 and 4). Every sector chain is checked against
// the file's bounds and for loops; a fault throws ReadFailure.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xls {

// A stream's bytes: a view into the file where its sectors follow each other, else a copy.
class StreamBytes {
 public:
  explicit StreamBytes(std::span<const std::uint8_t> view) : view_(view) {}
  explicit StreamBytes(std::vector<std::uint8_t> copy) : copy_(std::move(copy)), view_(copy_) {}
  StreamBytes(StreamBytes&& other) noexcept = default;
  StreamBytes(const StreamBytes&) = delete;
  StreamBytes& operator=(const StreamBytes&) = delete;
  StreamBytes& operator=(StreamBytes&&) = delete;

  std::span<const std::uint8_t> bytes() const { return view_; }

 private:
  std::vector<std::uint8_t> copy_;  // moving it keeps its buffer, so view_ stays good
  std::span<const std::uint8_t> view_;
};

class CompoundFileReader {
 public:
  // Checks the header and reads the FAT, the directory and the mini FAT. A file that does not
  // begin as a Compound File throws kNotAWorkbook; `file` must outlive the reader.
  explicit CompoundFileReader(std::span<const std::uint8_t> file);

  // The stream `name` (ignoring case, as the container compares names) directly in the root
  // storage; null when there is none.
  std::optional<StreamBytes> Stream(std::u16string_view name) const;

 private:
  struct Entry {
    std::u16string name;
    std::uint8_t type;
    std::uint32_t left, right, child;
    std::uint32_t start;
    std::uint64_t size;
  };

  std::span<const std::uint8_t> SectorAt(std::uint32_t sector) const;
  std::vector<std::uint32_t> Chain(std::uint32_t start, std::uint64_t length, const std::vector<std::uint32_t>& table,
                                   std::uint64_t limit, const char* what) const;
  StreamBytes RegularStream(std::uint32_t start, std::uint64_t size, const char* what) const;
  StreamBytes MiniStream(std::uint32_t start, std::uint64_t size) const;
  void ReadFat();
  void ReadDirectory(std::uint32_t first_sector);
  void ReadMiniFat(std::uint32_t first_sector, std::uint32_t sectors);

  std::span<const std::uint8_t> file_;
  int major_version_ = 3;
  std::size_t sector_bytes_ = 512;
  std::uint64_t sectors_in_file_ = 0;
  std::vector<std::uint32_t> fat_;
  std::vector<std::uint32_t> mini_fat_;
  std::vector<Entry> entries_;
  std::optional<StreamBytes> mini_stream_;
};

}  // namespace xls
