// The fixed numbers of the Compound File container, shared by its writer and its reader.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xls {

inline constexpr std::uint8_t kCompoundFileSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
inline constexpr std::size_t kMiniSectorBytes = 64;
inline constexpr std::uint64_t kMiniStreamCutoff = 4096;  // smaller streams live in the mini stream
inline constexpr std::size_t kHeaderDifatEntries = 109;   // FAT sectors listed in the header itself
inline constexpr std::size_t kDirectoryEntryBytes = 128;

// Sector numbers above the last regular one.
inline constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;
inline constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
inline constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
inline constexpr std::uint32_t kNoStream = 0xFFFFFFFF;  // a directory entry's absent sibling or child

// Object types of directory entries.
inline constexpr std::uint8_t kStorageObject = 1;
inline constexpr std::uint8_t kStreamObject = 2;
inline constexpr std::uint8_t kRootStorageObject = 5;

// Sectors of `per_sector` bytes that `bytes` take.
inline std::uint64_t SectorsFor(std::uint64_t bytes, std::uint64_t per_sector) { return (bytes + per_sector - 1) / per_sector; }

}  // namespace xls
