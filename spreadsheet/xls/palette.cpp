/*
 * Holds the default palette and converts between colours and places in it. NearestPaletteEntry
 * picks a place for an arbitrary colour, and IndexedColor turns a colour index into a colour. The
 * two count differently: a place starts at 0, while the index of a palette colour is its place
 * plus 8.
 */
#include "xls/palette.h"

namespace xls {
namespace {

// From the red, green and blue the palette lists to the object model's order.
constexpr Rgb FromRgb(std::uint32_t red_green_blue) {
  // Swaps the outer bytes and keeps green in the middle: 0xFF6600 becomes 0x0066FF.
  return (red_green_blue >> 16) | (red_green_blue & 0x00FF00) | (red_green_blue & 0xFF) << 16;
}

int Channel(Rgb color, int shift) { return static_cast<int>(color >> shift & 0xFF); }

}  // namespace

const Palette kDefaultPalette = {
    FromRgb(0x000000), FromRgb(0xFFFFFF), FromRgb(0xFF0000), FromRgb(0x00FF00), FromRgb(0x0000FF),
    FromRgb(0xFFFF00), FromRgb(0xFF00FF), FromRgb(0x00FFFF), FromRgb(0x800000), FromRgb(0x008000),
    FromRgb(0x000080), FromRgb(0x808000), FromRgb(0x800080), FromRgb(0x008080), FromRgb(0xC0C0C0),
    FromRgb(0x808080), FromRgb(0x9999FF), FromRgb(0x993366), FromRgb(0xFFFFCC), FromRgb(0xCCFFFF),
    FromRgb(0x660066), FromRgb(0xFF8080), FromRgb(0x0066CC), FromRgb(0xCCCCFF), FromRgb(0x000080),
    FromRgb(0xFF00FF), FromRgb(0xFFFF00), FromRgb(0x00FFFF), FromRgb(0x800080), FromRgb(0x800000),
    FromRgb(0x008080), FromRgb(0x0000FF), FromRgb(0x00CCFF), FromRgb(0xCCFFFF), FromRgb(0xCCFFCC),
    FromRgb(0xFFFF99), FromRgb(0x99CCFF), FromRgb(0xFF99CC), FromRgb(0xCC99FF), FromRgb(0xFFCC99),
    FromRgb(0x3366FF), FromRgb(0x33CCCC), FromRgb(0x99CC00), FromRgb(0xFFCC00), FromRgb(0xFF9900),
    FromRgb(0xFF6600), FromRgb(0x666699), FromRgb(0x969696), FromRgb(0x003366), FromRgb(0x339966),
    FromRgb(0x003300), FromRgb(0x333300), FromRgb(0x993300), FromRgb(0x993366), FromRgb(0x333399),
    FromRgb(0x333333),
};

std::size_t NearestPaletteEntry(Rgb color) {
  std::size_t nearest = 0;
  // More than the largest possible distance, 3 * 255 * 255 = 195,075, so the first entry is always
  // taken.
  int best = 1 << 30;
  for (std::size_t i = 0; i < kPaletteSize; ++i) {
    int distance = 0;
    for (int shift : {0, 8, 16}) {
      int step = Channel(color, shift) - Channel(kDefaultPalette[i], shift);
      distance += step * step;
    }
    // On a tie the lower place wins: 0x000080 stands at places 10 and 24, and 10 is returned.
    if (distance < best) {
      best = distance;
      nearest = i;
    }
  }
  return nearest;
}

std::optional<Rgb> IndexedColor(std::uint16_t index, const Palette& palette) {
  // Indexes 0 to 7 ignore the palette passed in and take the first eight default colours; index 8
  // is the first entry of `palette`.
  if (index < 8) return kDefaultPalette[index];
  if (index < 8 + kPaletteSize) return palette[index - 8];
  return std::nullopt;
}

}  // namespace xls
