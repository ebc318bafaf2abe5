// A Compound File (version 3, 512-byte sectors) holding streams beside its Root Entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "byte_buffer.h"

namespace xls {

// A version-3 file may not be larger: readers use signed 32-bit file positions.
inline constexpr std::uint64_t kMaxCompoundFileBytes = std::uint64_t{1} << 31;

using Bytes = std::span<const std::uint8_t>;

// One stream: its name and its bytes, in pieces that follow each other. A stream under 4096
// bytes goes into the mini stream, in 64-byte sectors, unless it is `regular`: then it is
// padded with zeros to 4096 bytes instead, as readers expect of the workbook stream.
struct StreamSource {
  std::u16string_view name;
  std::vector<Bytes> pieces;
  bool regular = false;
};

// The whole file as pieces to be written in order; the streams' own pieces are referred to, not
// copied, so they must outlive it.
class CompoundFile {
 public:
  explicit CompoundFile(std::span<const StreamSource> streams);
  CompoundFile(const CompoundFile&) = delete;
  CompoundFile& operator=(const CompoundFile&) = delete;

  const std::vector<Bytes>& Pieces() const { return pieces_; }
  std::uint64_t size() const;

 private:
  ByteBuffer header_;
  ByteBuffer tail_;  // mini stream, directory, mini FAT, FAT and DIFAT
  std::vector<Bytes> pieces_;
};

// The size of the file CompoundFile would make of streams of these sizes (padding included).
std::uint64_t CompoundFileSize(std::span<const std::uint64_t> stream_sizes);
// The size a stream takes in the file's directory.
std::uint64_t StoredStreamSize(const StreamSource& stream);

}  // namespace xls
