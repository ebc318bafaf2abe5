// Little-endian numbers read from bytes the caller has checked to be there.
#pragma once

#include <cstdint>
#include <cstring>

namespace xls {

inline std::uint16_t LoadU16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }
inline std::uint32_t LoadU32(const std::uint8_t* at) {
  return at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}
inline std::uint64_t LoadU64(const std::uint8_t* at) { return LoadU32(at) | std::uint64_t{LoadU32(at + 4)} << 32; }
inline double LoadF64(const std::uint8_t* at) {
  std::uint64_t bits = LoadU64(at);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace xls
