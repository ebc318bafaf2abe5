// The colours a workbook package names: by red, green and blue, by number in its palette (the
// default one unless the styles list their own), or as one of its theme's twelve, lightened or
// darkened by a tint.
#pragma once

#include <optional>

#include "xls/palette.h"
#include "zip_package.h"

namespace openxml {

// One of a theme's colours.
struct ThemeColor {
  std::optional<xls::Rgb> color;
  bool system = false;  // the system's colour, given with the one it last had
};

class PackageColors {
 public:
  // The theme's colours from the part `theme` (none when the package has no theme).
  void ReadTheme(const ZipPackage& package, const std::string& theme);
  // Colour `number` as the styles' own <indexedColors> list it; only 8 to 63 can change.
  void SetIndexedColor(std::size_t number, xls::Rgb color);

  // The colour a <color>, <fgColor> or <bgColor> element's attributes give; automatic for
  // auto="1", the system's colours (64 on, and theme colours the theme takes from the system,
  // such as the window's text colour, unless tinted) and an element that names none.
  xls::Rgb ColorOf(const char** attributes) const;

 private:
  xls::Palette indexed_ = xls::kDefaultPalette;
  ThemeColor theme_[12];
};

// "FFRRGGBB" or "RRGGBB" as the object model's red + 256 × green + 65536 × blue; none for a text
// that is no such colour.
std::optional<xls::Rgb> RgbOf(std::string_view hex);

}  // namespace openxml
