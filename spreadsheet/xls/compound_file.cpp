#include "compound_file.h"

#include <algorithm>
#include <numeric>

#include "byte_buffer.h"
#include "compound_file_layout.h"

namespace xls {
namespace {

constexpr std::size_t kSectorBytes = 512;
constexpr std::size_t kFatEntriesPerSector = kSectorBytes / 4;
constexpr std::size_t kDifatEntriesPerSector = kFatEntriesPerSector - 1;  // the last links to the next
constexpr std::size_t kEntriesPerDirectorySector = kSectorBytes / kDirectoryEntryBytes;

constexpr std::uint8_t kZeros[kMiniStreamCutoff] = {};

bool InMiniStream(std::uint64_t size) { return size < kMiniStreamCutoff; }

// Where everything goes: the regular streams from sector 0 in order, then the mini stream, the
// directory, the mini FAT, the FAT and the DIFAT.
struct Layout {
  std::vector<std::uint64_t> sizes;
  std::vector<std::uint32_t> first_sectors;  // per stream: a sector, or a mini sector
  std::uint64_t regular_sectors = 0;
  std::uint64_t mini_sectors = 0;
  std::uint64_t mini_stream_sectors = 0;
  std::uint64_t directory_sectors = 0;
  std::uint64_t mini_fat_sectors = 0;
  std::uint64_t fat_sectors = 0;
  std::uint64_t difat_sectors = 0;

  std::uint64_t mini_stream_start() const { return regular_sectors; }
  std::uint64_t directory_start() const { return mini_stream_start() + mini_stream_sectors; }
  std::uint64_t mini_fat_start() const { return directory_start() + directory_sectors; }
  std::uint64_t fat_start() const { return mini_fat_start() + mini_fat_sectors; }
  std::uint64_t difat_start() const { return fat_start() + fat_sectors; }
  std::uint64_t total_sectors() const { return difat_start() + difat_sectors; }
};

// The FAT covers every sector including its own and the DIFAT's, so its size is found by growing
// it until it fits.
Layout PlanLayout(std::span<const std::uint64_t> sizes) {
  Layout layout;
  layout.sizes.assign(sizes.begin(), sizes.end());
  for (std::uint64_t size : sizes) {
    if (InMiniStream(size)) {
      layout.first_sectors.push_back(size ? static_cast<std::uint32_t>(layout.mini_sectors) : kEndOfChain);
      layout.mini_sectors += SectorsFor(size, kMiniSectorBytes);
    } else {
      layout.first_sectors.push_back(static_cast<std::uint32_t>(layout.regular_sectors));
      layout.regular_sectors += SectorsFor(size, kSectorBytes);
    }
  }
  layout.mini_stream_sectors = SectorsFor(layout.mini_sectors * kMiniSectorBytes, kSectorBytes);
  layout.directory_sectors = SectorsFor(1 + sizes.size(), kEntriesPerDirectorySector);
  layout.mini_fat_sectors = SectorsFor(layout.mini_sectors, kFatEntriesPerSector);
  for (;;) {
    std::uint64_t fat = SectorsFor(layout.total_sectors(), kFatEntriesPerSector);
    std::uint64_t difat = fat > kHeaderDifatEntries ? SectorsFor(fat - kHeaderDifatEntries, kDifatEntriesPerSector) : 0;
    if (fat == layout.fat_sectors && difat == layout.difat_sectors) return layout;
    layout.fat_sectors = fat;
    layout.difat_sectors = difat;
  }
}

std::uint32_t Sector(std::uint64_t number) { return static_cast<std::uint32_t>(number); }

// Header: signature, CLSID 0, minor version 0x3E, major version 3, byte order 0xFFFE, sector shift 9,
// mini sector shift 6, reserved, directory sectors 0 (version 3), FAT sectors, first directory sector,
// transaction signature 0, mini stream cutoff 4096, first mini FAT sector and count, first DIFAT
// sector and count, the first 109 FAT sector numbers.
void WriteHeader(ByteBuffer& out, const Layout& layout) {
  for (std::uint8_t byte : kCompoundFileSignature) out.U8(byte);
  out.Zeros(16);
  out.U16(0x003E);
  out.U16(0x0003);
  out.U16(0xFFFE);
  out.U16(9);
  out.U16(6);
  out.Zeros(6);
  out.U32(0);
  out.U32(Sector(layout.fat_sectors));
  out.U32(Sector(layout.directory_start()));
  out.U32(0);
  out.U32(static_cast<std::uint32_t>(kMiniStreamCutoff));
  out.U32(layout.mini_fat_sectors ? Sector(layout.mini_fat_start()) : kEndOfChain);
  out.U32(Sector(layout.mini_fat_sectors));
  out.U32(layout.difat_sectors ? Sector(layout.difat_start()) : kEndOfChain);
  out.U32(Sector(layout.difat_sectors));
  for (std::size_t i = 0; i < kHeaderDifatEntries; ++i) {
    out.U32(i < layout.fat_sectors ? Sector(layout.fat_start() + i) : kFreeSector);
  }
}

// Directory entry: name (UTF-16, terminated) and its byte length, object type, colour, left and
// right siblings, child, CLSID 0, state bits 0, times 0, start sector, size.
struct DirectoryEntry {
  std::u16string_view name;
  std::uint8_t type;
  bool red = false;
  std::uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
  std::uint32_t start_sector = kEndOfChain;
  std::uint64_t size = 0;
};

void WriteDirectoryEntry(ByteBuffer& out, const DirectoryEntry& entry) {
  for (std::size_t i = 0; i < 32; ++i) out.U16(i < entry.name.size() ? entry.name[i] : 0);
  out.U16(static_cast<std::uint16_t>((entry.name.size() + 1) * 2));
  out.U8(entry.type);
  out.U8(entry.red ? 0 : 1);
  out.U32(entry.left);
  out.U32(entry.right);
  out.U32(entry.child);
  out.Zeros(16 + 4 + 8 + 8);
  out.U32(entry.start_sector);
  out.U32(static_cast<std::uint32_t>(entry.size));
  out.U32(0);
}

// Free directory entry: all zero but the siblings and child, which are "no stream".
void WriteFreeDirectoryEntry(ByteBuffer& out) {
  out.Zeros(68);
  out.U32(kNoStream);
  out.U32(kNoStream);
  out.U32(kNoStream);
  out.Zeros(kDirectoryEntryBytes - 80);
}

char16_t UpperAscii(char16_t unit) { return unit >= u'a' && unit <= u'z' ? unit - u'a' + u'A' : unit; }

// The order of siblings in the directory tree: shorter names first, then by upper-case units.
bool NameBefore(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return UpperAscii(a[i]) < UpperAscii(b[i]);
  }
  return false;
}

// Links `order[from, to)` as a balanced search tree and returns its root. Nodes below the last
// full level are red, which keeps the tree a valid red-black tree.
std::uint32_t LinkTree(std::vector<DirectoryEntry>& entries, const std::vector<std::uint32_t>& order, std::size_t from,
                       std::size_t to, int depth, int full_levels) {
  if (from >= to) return kNoStream;
  std::size_t middle = from + (to - from) / 2;
  DirectoryEntry& node = entries[order[middle]];
  node.red = depth >= full_levels;
  node.left = LinkTree(entries, order, from, middle, depth + 1, full_levels);
  entries[order[middle]].right = LinkTree(entries, order, middle + 1, to, depth + 1, full_levels);
  return order[middle];
}

void WriteDirectory(ByteBuffer& out, const Layout& layout, std::span<const StreamSource> streams) {
  std::vector<DirectoryEntry> entries;
  entries.push_back({u"Root Entry", kRootStorageObject});
  entries[0].start_sector = layout.mini_sectors ? Sector(layout.mini_stream_start()) : kEndOfChain;
  entries[0].size = layout.mini_sectors * kMiniSectorBytes;
  std::vector<std::uint32_t> order;
  for (std::size_t i = 0; i < streams.size(); ++i) {
    DirectoryEntry entry{streams[i].name, kStreamObject};
    entry.start_sector = layout.sizes[i] ? layout.first_sectors[i] : kEndOfChain;
    entry.size = layout.sizes[i];
    entries.push_back(entry);
    order.push_back(static_cast<std::uint32_t>(i + 1));
  }
  std::sort(order.begin(), order.end(),
            [&](std::uint32_t a, std::uint32_t b) { return NameBefore(entries[a].name, entries[b].name); });
  int full_levels = 0;
  while ((std::size_t{2} << full_levels) - 1 <= order.size()) ++full_levels;
  entries[0].child = LinkTree(entries, order, 0, order.size(), 0, full_levels);
  for (const DirectoryEntry& entry : entries) WriteDirectoryEntry(out, entry);
  for (std::size_t i = entries.size(); i < layout.directory_sectors * kEntriesPerDirectorySector; ++i) {
    WriteFreeDirectoryEntry(out);
  }
}

// A chain of `count` consecutive sectors from `first`, ended.
void WriteChain(ByteBuffer& out, std::uint64_t first, std::uint64_t count) {
  for (std::uint64_t i = 1; i <= count; ++i) out.U32(i == count ? kEndOfChain : Sector(first + i));
}

void PadWithFreeEntries(ByteBuffer& out, std::size_t start) {
  while ((out.size() - start) % kSectorBytes != 0) out.U32(kFreeSector);
}

// MiniFAT: a chain per mini stream.
void WriteMiniFat(ByteBuffer& out, const Layout& layout) {
  std::size_t start = out.size();
  for (std::size_t i = 0; i < layout.sizes.size(); ++i) {
    if (InMiniStream(layout.sizes[i])) WriteChain(out, layout.first_sectors[i], SectorsFor(layout.sizes[i], kMiniSectorBytes));
  }
  PadWithFreeEntries(out, start);
}

// FAT: a chain per regular stream, the mini stream, the directory and the mini FAT; then the
// FAT's and the DIFAT's own sectors marked as such, the rest free.
void WriteFat(ByteBuffer& out, const Layout& layout) {
  std::size_t start = out.size();
  for (std::size_t i = 0; i < layout.sizes.size(); ++i) {
    if (!InMiniStream(layout.sizes[i])) WriteChain(out, layout.first_sectors[i], SectorsFor(layout.sizes[i], kSectorBytes));
  }
  WriteChain(out, layout.mini_stream_start(), layout.mini_stream_sectors);
  WriteChain(out, layout.directory_start(), layout.directory_sectors);
  WriteChain(out, layout.mini_fat_start(), layout.mini_fat_sectors);
  for (std::uint64_t i = 0; i < layout.fat_sectors; ++i) out.U32(kFatSector);
  for (std::uint64_t i = 0; i < layout.difat_sectors; ++i) out.U32(kDifatSector);
  PadWithFreeEntries(out, start);
}

// DIFAT sectors: the FAT sectors beyond the header's 109, 127 a sector, each linking to the next.
void WriteDifat(ByteBuffer& out, const Layout& layout) {
  std::uint64_t fat_index = kHeaderDifatEntries;
  for (std::uint64_t sector = 0; sector < layout.difat_sectors; ++sector) {
    for (std::size_t i = 0; i < kDifatEntriesPerSector; ++i, ++fat_index) {
      out.U32(fat_index < layout.fat_sectors ? Sector(layout.fat_start() + fat_index) : kFreeSector);
    }
    bool last = sector + 1 == layout.difat_sectors;
    out.U32(last ? kEndOfChain : Sector(layout.difat_start() + sector + 1));
  }
}

std::uint64_t PiecesSize(const StreamSource& stream) {
  std::uint64_t size = 0;
  for (Bytes piece : stream.pieces) size += piece.size();
  return size;
}

Bytes ZerosUpTo(std::uint64_t size, std::uint64_t unit) {
  return Bytes(kZeros, static_cast<std::size_t>((unit - size % unit) % unit));
}

}  // namespace

std::uint64_t StoredStreamSize(const StreamSource& stream) {
  std::uint64_t size = PiecesSize(stream);
  return stream.regular ? std::max(size, kMiniStreamCutoff) : size;
}

std::uint64_t CompoundFileSize(std::span<const std::uint64_t> stream_sizes) {
  return (1 + PlanLayout(stream_sizes).total_sectors()) * kSectorBytes;
}

CompoundFile::CompoundFile(std::span<const StreamSource> streams) {
  std::vector<std::uint64_t> sizes;
  for (const StreamSource& stream : streams) sizes.push_back(StoredStreamSize(stream));
  Layout layout = PlanLayout(sizes);

  ByteBuffer header;
  WriteHeader(header, layout);
  ByteBuffer tail;
  tail.reserve((layout.total_sectors() - layout.regular_sectors) * kSectorBytes);
  for (std::size_t i = 0; i < streams.size(); ++i) {
    if (!InMiniStream(sizes[i])) continue;
    for (Bytes piece : streams[i].pieces) tail.Append(piece);
    tail.Append(ZerosUpTo(sizes[i], kMiniSectorBytes));
  }
  tail.Append(ZerosUpTo(tail.size(), kSectorBytes));
  WriteDirectory(tail, layout, streams);
  WriteMiniFat(tail, layout);
  WriteFat(tail, layout);
  WriteDifat(tail, layout);
  header_ = std::move(header);
  tail_ = std::move(tail);

  pieces_.push_back(header_.bytes());
  for (std::size_t i = 0; i < streams.size(); ++i) {
    if (InMiniStream(sizes[i])) continue;
    pieces_.insert(pieces_.end(), streams[i].pieces.begin(), streams[i].pieces.end());
    pieces_.push_back(Bytes(kZeros, static_cast<std::size_t>(sizes[i] - PiecesSize(streams[i]))));
    pieces_.push_back(ZerosUpTo(sizes[i], kSectorBytes));
  }
  pieces_.push_back(tail_.bytes());
}

std::uint64_t CompoundFile::size() const {
  return std::accumulate(pieces_.begin(), pieces_.end(), std::uint64_t{0},
                         [](std::uint64_t total, Bytes piece) { return total + piece.size(); });
}

}  // namespace xls
