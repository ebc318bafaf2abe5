#include "compound_file_reader.h"

#include <algorithm>
#include <string>

#include "ascii_case.h"
#include "compound_file_layout.h"
#include "little_endian.h"
#include "read_failure.h"
#include "xls/open_workbook.h"

namespace xls {
namespace {

constexpr std::size_t kHeaderBytes = 512;
constexpr std::size_t kDifatStart = 76;  // the header's list of FAT sectors
constexpr std::uint64_t kUntilEndOfChain = ~std::uint64_t{0};

}  // namespace

// Header: signature, CLSID, minor and major version, byte order, sector shift (9 for version 3,
// 12 for 4), mini sector shift 6, reserved, directory sectors, FAT sectors, first directory
// sector, transaction signature, mini stream cutoff, first mini FAT sector and count, first DIFAT
// sector and count, the first 109 FAT sectors.
CompoundFileReader::CompoundFileReader(std::span<const std::uint8_t> file) : file_(file) {
  if (file.size() < kHeaderBytes || !IsCompoundFile(file)) {
    throw ReadFailure{OpenError::kNotAWorkbook, "it is not an Excel workbook (no Compound File signature)"};
  }
  const std::uint8_t* header = file.data();
  major_version_ = LoadU16(header + 26);
  std::uint16_t shift = LoadU16(header + 30);
  if (!((major_version_ == 3 && shift == 9) || (major_version_ == 4 && shift == 12))) {
    ThrowDamaged("the container's version " + std::to_string(major_version_) + " with sectors of 2^" +
                 std::to_string(shift) + " bytes is not one of the format");
  }
  if (LoadU16(header + 28) != 0xFFFE || LoadU16(header + 32) != 6 || LoadU32(header + 56) != kMiniStreamCutoff) {
    ThrowDamaged("the container's header has a wrong byte order, mini sector size or mini stream cutoff");
  }
  sector_bytes_ = std::size_t{1} << shift;
  sectors_in_file_ = file.size() > sector_bytes_ ? SectorsFor(file.size() - sector_bytes_, sector_bytes_) : 0;
  ReadFat();
  ReadDirectory(LoadU32(header + 48));
  ReadMiniFat(LoadU32(header + 60), LoadU32(header + 64));
  const Entry& root = entries_.front();
  if (root.type != kRootStorageObject) ThrowDamaged("the container's first directory entry is not its root");
  if (root.size) mini_stream_.emplace(RegularStream(root.start, root.size, "the mini stream"));
}

// Sector n starts after the header, which takes one sector; the last one may be cut short.
std::span<const std::uint8_t> CompoundFileReader::SectorAt(std::uint32_t sector) const {
  std::uint64_t start = (std::uint64_t{sector} + 1) * sector_bytes_;
  if (start >= file_.size()) ThrowDamaged("a sector lies beyond the end of the file");
  return file_.subspan(start, std::min<std::uint64_t>(sector_bytes_, file_.size() - start));
}

// The sectors of a chain in `table` from `start`: `length` of them, or up to the end-of-chain
// mark. Each must be below `limit`, and none may come twice.
std::vector<std::uint32_t> CompoundFileReader::Chain(std::uint32_t start, std::uint64_t length,
                                                     const std::vector<std::uint32_t>& table, std::uint64_t limit,
                                                     const char* what) const {
  bool until_end = length == kUntilEndOfChain;
  if (!until_end && length > limit) ThrowDamaged(std::string(what) + " is larger than the file");
  std::vector<std::uint32_t> chain;
  chain.reserve(until_end ? 0 : length);
  std::vector<bool> seen(std::min<std::uint64_t>(table.size(), limit));
  for (std::uint32_t sector = start; until_end ? sector != kEndOfChain : chain.size() < length; sector = table[sector]) {
    if (sector == kEndOfChain) ThrowDamaged(std::string(what) + " ends before its size");
    if (sector >= seen.size()) ThrowDamaged(std::string(what) + " leads to a sector outside the file");
    if (seen[sector]) ThrowDamaged(std::string(what) + " runs in a loop");
    seen[sector] = true;
    chain.push_back(sector);
  }
  return chain;
}

StreamBytes CompoundFileReader::RegularStream(std::uint32_t start, std::uint64_t size, const char* what) const {
  std::vector<std::uint32_t> chain = Chain(start, SectorsFor(size, sector_bytes_), fat_, sectors_in_file_, what);
  bool adjacent = true;
  for (std::size_t i = 1; i < chain.size() && adjacent; ++i) adjacent = chain[i] == chain[i - 1] + 1;
  std::uint64_t offset = (std::uint64_t{chain.front()} + 1) * sector_bytes_;
  if (adjacent && offset + size <= file_.size()) return StreamBytes(file_.subspan(offset, size));
  std::vector<std::uint8_t> copy;
  copy.reserve(size);
  for (std::uint32_t sector : chain) {
    std::span<const std::uint8_t> bytes = SectorAt(sector);
    std::size_t take = std::min<std::uint64_t>(bytes.size(), size - copy.size());
    if (take < std::min<std::uint64_t>(sector_bytes_, size - copy.size())) ThrowDamaged(std::string(what) + " is cut short");
    copy.insert(copy.end(), bytes.begin(), bytes.begin() + take);
  }
  return StreamBytes(std::move(copy));
}

StreamBytes CompoundFileReader::MiniStream(std::uint32_t start, std::uint64_t size) const {
  if (!mini_stream_) ThrowDamaged("a short stream has no mini stream to live in");
  std::span<const std::uint8_t> mini = mini_stream_->bytes();
  std::vector<std::uint32_t> chain =
      Chain(start, SectorsFor(size, kMiniSectorBytes), mini_fat_, mini.size() / kMiniSectorBytes, "a short stream");
  std::vector<std::uint8_t> copy;
  copy.reserve(size);
  for (std::uint32_t sector : chain) {
    std::size_t take = std::min<std::uint64_t>(kMiniSectorBytes, size - copy.size());
    auto from = mini.begin() + std::size_t{sector} * kMiniSectorBytes;
    copy.insert(copy.end(), from, from + take);
  }
  return StreamBytes(std::move(copy));
}

// The FAT's sectors are listed by the header's 109 entries and then by the DIFAT sectors, each
// ending with the number of the next.
void CompoundFileReader::ReadFat() {
  const std::uint8_t* header = file_.data();
  std::uint32_t fat_sectors = LoadU32(header + 44);
  std::uint32_t difat_sectors = LoadU32(header + 72);
  if (fat_sectors > sectors_in_file_ || difat_sectors > sectors_in_file_) ThrowDamaged("the container's FAT is larger than the file");
  std::vector<std::uint32_t> fat_list;
  for (std::size_t i = 0; i < std::min<std::size_t>(fat_sectors, kHeaderDifatEntries); ++i) {
    fat_list.push_back(LoadU32(header + kDifatStart + 4 * i));
  }
  std::vector<bool> seen(sectors_in_file_);
  std::uint32_t difat = LoadU32(header + 68);
  std::size_t per_difat_sector = sector_bytes_ / 4 - 1;
  for (std::uint32_t n = 0; n < difat_sectors && fat_list.size() < fat_sectors; ++n) {
    if (difat >= sectors_in_file_) ThrowDamaged("the container's DIFAT leads to a sector outside the file");
    if (seen[difat]) ThrowDamaged("the container's DIFAT runs in a loop");
    seen[difat] = true;
    std::span<const std::uint8_t> sector = SectorAt(difat);
    if (sector.size() < sector_bytes_) ThrowDamaged("the container's DIFAT is cut short");
    for (std::size_t i = 0; i < per_difat_sector && fat_list.size() < fat_sectors; ++i) {
      fat_list.push_back(LoadU32(sector.data() + 4 * i));
    }
    difat = LoadU32(sector.data() + 4 * per_difat_sector);
  }
  if (fat_list.size() < fat_sectors) ThrowDamaged("the container's DIFAT lists fewer FAT sectors than its header says");
  fat_.reserve(fat_list.size() * (sector_bytes_ / 4));
  for (std::uint32_t sector : fat_list) {
    if (sector >= sectors_in_file_) ThrowDamaged("the container's FAT lies outside the file");
    std::span<const std::uint8_t> bytes = SectorAt(sector);
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) fat_.push_back(LoadU32(bytes.data() + at));
  }
}

// Directory entry: name (UTF-16) and its length in bytes with the terminator, object type,
// colour, left and right siblings, child, CLSID, state bits, times, start sector, size (in a
// version-3 file only the low 32 bits count).
void CompoundFileReader::ReadDirectory(std::uint32_t first_sector) {
  for (std::uint32_t sector : Chain(first_sector, kUntilEndOfChain, fat_, sectors_in_file_, "the container's directory")) {
    std::span<const std::uint8_t> bytes = SectorAt(sector);
    for (std::size_t at = 0; at + kDirectoryEntryBytes <= bytes.size(); at += kDirectoryEntryBytes) {
      const std::uint8_t* entry = bytes.data() + at;
      std::size_t units = std::min<std::size_t>(LoadU16(entry + 64) / 2, 32);
      Entry read{{}, entry[66], LoadU32(entry + 68), LoadU32(entry + 72), LoadU32(entry + 76), LoadU32(entry + 116),
                 major_version_ == 3 ? LoadU32(entry + 120) : LoadU64(entry + 120)};
      for (std::size_t i = 0; i + 1 < units; ++i) read.name.push_back(static_cast<char16_t>(LoadU16(entry + 2 * i)));
      entries_.push_back(std::move(read));
    }
  }
  if (entries_.empty()) ThrowDamaged("the container has no directory");
}

void CompoundFileReader::ReadMiniFat(std::uint32_t first_sector, std::uint32_t sectors) {
  if (sectors == 0) return;
  for (std::uint32_t sector : Chain(first_sector, sectors, fat_, sectors_in_file_, "the container's mini FAT")) {
    std::span<const std::uint8_t> bytes = SectorAt(sector);
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) mini_fat_.push_back(LoadU32(bytes.data() + at));
  }
}

// The root's children form a tree through their left and right siblings; each entry is visited
// once at most, so a damaged tree cannot loop.
std::optional<StreamBytes> CompoundFileReader::Stream(std::u16string_view name) const {
  std::vector<bool> seen(entries_.size());
  std::vector<std::uint32_t> pending{entries_.front().child};
  while (!pending.empty()) {
    std::uint32_t index = pending.back();
    pending.pop_back();
    if (index == kNoStream) continue;
    if (index >= entries_.size() || seen[index]) ThrowDamaged("the container's directory tree is broken");
    seen[index] = true;
    const Entry& entry = entries_[index];
    if (entry.type == kStreamObject && EqualIgnoringAsciiCase(entry.name, name)) {
      if (entry.size == 0) return StreamBytes(std::span<const std::uint8_t>());
      if (entry.size < kMiniStreamCutoff) return MiniStream(entry.start, entry.size);
      return RegularStream(entry.start, entry.size, "a stream");
    }
    pending.push_back(entry.left);
    pending.push_back(entry.right);
  }
  return std::nullopt;
}

}  // namespace xls
