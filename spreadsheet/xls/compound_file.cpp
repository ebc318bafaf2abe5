#include "compound_file.h"

#include <algorithm>
#include <cstring>

#include "byte_buffer.h"

namespace xls {
namespace {

constexpr std::size_t kSectorBytes = 512;
constexpr std::size_t kMiniStreamCutoff = 4096;
constexpr std::size_t kFatEntriesPerSector = kSectorBytes / 4;
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr std::size_t kDifatEntriesPerSector = kFatEntriesPerSector - 1;  // the last links to the next
constexpr std::size_t kDirectoryEntryBytes = 128;

constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

std::size_t SectorsFor(std::size_t bytes, std::size_t per_sector) { return (bytes + per_sector - 1) / per_sector; }

// Where everything goes: the stream from sector 0, then the directory, the FAT and the DIFAT.
struct Layout {
  std::size_t stream_sectors;
  std::size_t fat_sectors;
  std::size_t difat_sectors;
  std::uint32_t directory_sector() const { return static_cast<std::uint32_t>(stream_sectors); }
  std::uint32_t first_fat_sector() const { return directory_sector() + 1; }
  std::uint32_t first_difat_sector() const { return first_fat_sector() + static_cast<std::uint32_t>(fat_sectors); }
  std::size_t total_sectors() const { return stream_sectors + 1 + fat_sectors + difat_sectors; }
};

// The FAT covers every sector including its own and the DIFAT's, so its size is found by growing
// it until it fits.
Layout PlanLayout(std::size_t stream_bytes) {
  Layout layout{SectorsFor(stream_bytes, kSectorBytes), 0, 0};
  for (;;) {
    std::size_t fat = SectorsFor(layout.total_sectors(), kFatEntriesPerSector);
    std::size_t difat = fat > kHeaderDifatEntries ? SectorsFor(fat - kHeaderDifatEntries, kDifatEntriesPerSector) : 0;
    if (fat == layout.fat_sectors && difat == layout.difat_sectors) return layout;
    layout.fat_sectors = fat;
    layout.difat_sectors = difat;
  }
}

// Header: signature, CLSID 0, minor version 0x3E, major version 3, byte order 0xFFFE, sector shift 9,
// mini sector shift 6, reserved, directory sectors 0 (version 3), FAT sectors, first directory sector,
// transaction signature 0, mini stream cutoff 4096, no mini FAT, first DIFAT sector and count,
// the first 109 FAT sector numbers.
void WriteHeader(ByteBuffer& out, const Layout& layout) {
  static constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  for (std::uint8_t byte : kSignature) out.U8(byte);
  out.Zeros(16);
  out.U16(0x003E);
  out.U16(0x0003);
  out.U16(0xFFFE);
  out.U16(9);
  out.U16(6);
  out.Zeros(6);
  out.U32(0);
  out.U32(static_cast<std::uint32_t>(layout.fat_sectors));
  out.U32(layout.directory_sector());
  out.U32(0);
  out.U32(kMiniStreamCutoff);
  out.U32(kEndOfChain);
  out.U32(0);
  out.U32(layout.difat_sectors ? layout.first_difat_sector() : kEndOfChain);
  out.U32(static_cast<std::uint32_t>(layout.difat_sectors));
  for (std::size_t i = 0; i < kHeaderDifatEntries; ++i) {
    out.U32(i < layout.fat_sectors ? layout.first_fat_sector() + static_cast<std::uint32_t>(i) : kFreeSector);
  }
}

// Directory entry: name (UTF-16, terminated) and its byte length, object type, colour black,
// left and right siblings, child, CLSID 0, state bits 0, times 0, start sector, size.
void WriteDirectoryEntry(ByteBuffer& out, std::u16string_view name, std::uint8_t type, std::uint32_t child,
                         std::uint32_t start_sector, std::uint64_t size) {
  for (std::size_t i = 0; i < 32; ++i) out.U16(i < name.size() ? name[i] : 0);
  out.U16(static_cast<std::uint16_t>((name.size() + 1) * 2));
  out.U8(type);
  out.U8(1);
  out.U32(kNoStream);
  out.U32(kNoStream);
  out.U32(child);
  out.Zeros(16 + 4 + 8 + 8);
  out.U32(start_sector);
  out.U32(static_cast<std::uint32_t>(size));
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

// Directory sector: Root Entry (no mini stream) with the one stream as its child, then free entries.
void WriteDirectory(ByteBuffer& out, std::u16string_view stream_name, std::size_t stream_bytes) {
  WriteDirectoryEntry(out, u"Root Entry", 5, 1, kEndOfChain, 0);
  WriteDirectoryEntry(out, stream_name, 2, kNoStream, 0, stream_bytes);
  for (std::size_t i = 2; i < kSectorBytes / kDirectoryEntryBytes; ++i) WriteFreeDirectoryEntry(out);
}

// FAT: the stream's chain, the directory's one sector, the FAT and DIFAT sectors marked, the rest free.
void WriteFat(ByteBuffer& out, const Layout& layout) {
  for (std::size_t i = 0; i + 1 < layout.stream_sectors; ++i) out.U32(static_cast<std::uint32_t>(i + 1));
  out.U32(kEndOfChain);
  out.U32(kEndOfChain);
  for (std::size_t i = 0; i < layout.fat_sectors; ++i) out.U32(kFatSector);
  for (std::size_t i = 0; i < layout.difat_sectors; ++i) out.U32(kDifatSector);
  for (std::size_t i = layout.total_sectors(); i < layout.fat_sectors * kFatEntriesPerSector; ++i) out.U32(kFreeSector);
}

// DIFAT sectors: the FAT sector numbers beyond the header's 109, each sector linking to the next.
void WriteDifat(ByteBuffer& out, const Layout& layout) {
  std::size_t fat_index = kHeaderDifatEntries;
  for (std::size_t sector = 0; sector < layout.difat_sectors; ++sector) {
    for (std::size_t i = 0; i < kDifatEntriesPerSector; ++i, ++fat_index) {
      out.U32(fat_index < layout.fat_sectors ? layout.first_fat_sector() + static_cast<std::uint32_t>(fat_index)
                                             : kFreeSector);
    }
    bool last = sector + 1 == layout.difat_sectors;
    out.U32(last ? kEndOfChain : layout.first_difat_sector() + static_cast<std::uint32_t>(sector + 1));
  }
}

}  // namespace

std::vector<std::uint8_t> BuildCompoundFile(std::u16string_view stream_name, std::span<const std::uint8_t> stream) {
  std::size_t stream_bytes = std::max(stream.size(), kMiniStreamCutoff);
  Layout layout = PlanLayout(stream_bytes);
  ByteBuffer out;
  out.reserve(kSectorBytes * (layout.total_sectors() + 1));
  WriteHeader(out, layout);
  std::size_t stream_at = out.size();
  out.Zeros(layout.stream_sectors * kSectorBytes);
  WriteDirectory(out, stream_name, stream_bytes);
  WriteFat(out, layout);
  WriteDifat(out, layout);
  std::vector<std::uint8_t> file = out.Release();
  std::copy(stream.begin(), stream.end(), file.begin() + stream_at);
  return file;
}

}  // namespace xls
