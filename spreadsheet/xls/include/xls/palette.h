// The 56 colours of the default palette, ColorIndex 1 to 56 of the object model, colour 8 to
// 63 of an Excel 97 file. The file keeps colours only as palette entries.
#pragma once

#include <array>
#include <cstdint>

#include "xls/cell_format.h"

namespace xls {

inline constexpr std::size_t kPaletteSize = 56;
extern const std::array<Rgb, kPaletteSize> kDefaultPalette;

// The entry (0 to 55) nearest to `color` by distance in red, green and blue; the first of
// equal entries.
std::size_t NearestPaletteEntry(Rgb color);

}  // namespace xls
