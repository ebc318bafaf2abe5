// The 56 colours of the default palette, ColorIndex 1 to 56 of the object model, colour 8 to
// 63 of an Excel 97 file. The file keeps colours only as palette entries.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "xls/cell_format.h"

namespace xls {

inline constexpr std::size_t kPaletteSize = 56;
using Palette = std::array<Rgb, kPaletteSize>;
extern const Palette kDefaultPalette;

// The entry (0 to 55) nearest to `color` by distance in red, green and blue; the first of
// equal entries.
std::size_t NearestPaletteEntry(Rgb color);

// The colour files number `index`: 0 to 7 the eight fixed colours (the palette's first eight
// as it comes), 8 to 63 the entries of `palette`; none for 64 on, the system's colours that the
// application picks itself.
std::optional<Rgb> IndexedColor(std::uint16_t index, const Palette& palette = kDefaultPalette);

}  // namespace xls
