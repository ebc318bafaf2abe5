/*
 * Turns the ways a package writes a colour into xls::Rgb values, which hold red in the lowest
 * byte. The theme and the styles' own palette entries must be read first, since ColorOf only looks
 * up what they left in theme_ and indexed_. ColorOf takes one source from an element's attributes,
 * applies the tint by way of hue, saturation and luminance, and falls back to the automatic colour
 * when no colour results.
 */
#include "package_colors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "xml_part.h"

namespace openxml {
namespace {

// The theme's colour scheme names its colours in this order; cells number them with the first
// two pairs turned round (0 is lt1, 1 dk1, 2 lt2, 3 dk2).
constexpr std::string_view kSchemeOrder[] = {"dk1",     "lt1",     "dk2",     "lt2",     "accent1", "accent2",
                                             "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink"};
// Indexed by the place in kSchemeOrder: "lt1" at place 1 gets theme number 0, and "dk2" at place 2
// gets 3.
constexpr int kThemeNumberOfScheme[] = {1, 0, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11};

// Keeps the open slot element in current_, so that the srgbClr or sysClr nested in it knows which
// entry of the caller's array to fill. Elements outside clrScheme are passed over.
class ThemeHandler final : public XmlHandler {
 public:
  explicit ThemeHandler(ThemeColor (&colors)[12]) : colors_(colors) {}

  void Start(std::string_view name, const char** attributes) override {
    if (name == "clrScheme") in_scheme_ = true;
    if (!in_scheme_) return;
    auto slot = std::find(std::begin(kSchemeOrder), std::end(kSchemeOrder), name);
    if (slot != std::end(kSchemeOrder)) current_ = kThemeNumberOfScheme[slot - std::begin(kSchemeOrder)];
    if (current_ < 0) return;
    if (name == "srgbClr") {
      if (const char* value = Attribute(attributes, "val")) colors_[current_] = {RgbOf(value), false};
    } else if (name == "sysClr") {
      if (const char* value = Attribute(attributes, "lastClr")) colors_[current_] = {RgbOf(value), true};
    }
  }
  void End(std::string_view name) override {
    if (name == "clrScheme") in_scheme_ = false;
    if (std::find(std::begin(kSchemeOrder), std::end(kSchemeOrder), name) != std::end(kSchemeOrder)) current_ = -1;
  }

 private:
  ThemeColor (&colors_)[12];
  bool in_scheme_ = false;
  int current_ = -1;
};

// A tint from -1 to 1 darkens or lightens the colour's luminance in hue, luminance and
// saturation, the other two kept.
xls::Rgb Tinted(xls::Rgb color, double tint) {
  // Red sits in the low byte, so 0x0000FF gives {1, 0, 0}.
  double rgb[3] = {(color & 0xFF) / 255.0, (color >> 8 & 0xFF) / 255.0, (color >> 16 & 0xFF) / 255.0};
  double high = std::max({rgb[0], rgb[1], rgb[2]}), low = std::min({rgb[0], rgb[1], rgb[2]});
  double luminance = (high + low) / 2, chroma = high - low;
  double hue = 0;
  if (chroma > 0) {
    if (high == rgb[0]) hue = std::fmod((rgb[1] - rgb[2]) / chroma + 6, 6);
    else if (high == rgb[1]) hue = (rgb[2] - rgb[0]) / chroma + 2;
    else hue = (rgb[0] - rgb[1]) / chroma + 4;
  }
  // A grey has no chroma and takes saturation 0. With chroma above 0 the luminance lies strictly
  // between 0 and 1, so the divisor is not 0.
  double saturation = chroma == 0 ? 0 : chroma / (1 - std::abs(2 * luminance - 1));
  // Luminance 0.4 becomes 0.2 with tint -0.5 and 0.7 with tint 0.5; -1 gives black and 1 gives
  // white.
  luminance = tint < 0 ? luminance * (1 + tint) : luminance * (1 - tint) + tint;
  double new_chroma = (1 - std::abs(2 * luminance - 1)) * saturation;
  double x = new_chroma * (1 - std::abs(std::fmod(hue, 2) - 1));
  double m = luminance - new_chroma / 2;
  double parts[6][3] = {{new_chroma, x, 0}, {x, new_chroma, 0}, {0, new_chroma, x},
                        {0, x, new_chroma}, {x, 0, new_chroma}, {new_chroma, 0, x}};
  const double* part = parts[static_cast<int>(hue) % 6];
  auto channel = [&](int i) { return static_cast<xls::Rgb>(std::lround(std::clamp(part[i] + m, 0.0, 1.0) * 255)); };
  return channel(0) | channel(1) << 8 | channel(2) << 16;
}

// An attribute's number; none for a text that is no number of the type.
template <typename Number>
std::optional<Number> NumberIn(std::string_view text) {
  Number value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<xls::Rgb> RgbOf(std::string_view hex) {
  // Drops the two leading alpha digits; "FF112233" then reads as 0x112233 and comes out as
  // 0x332211, red and blue having changed places.
  if (hex.size() == 8) hex.remove_prefix(2);
  std::uint32_t value = 0;
  auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  if (hex.size() != 6 || error != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
  return (value >> 16) | (value & 0x00FF00) | (value & 0xFF) << 16;
}

void PackageColors::ReadTheme(const ZipPackage& package, const std::string& theme) {
  ThemeHandler handler(theme_);
  ParsePart(package, theme, handler);
}

void PackageColors::SetIndexedColor(std::size_t number, xls::Rgb color) {
  // Entry 0 of the palette holds colour 8, hence the shift; other numbers are ignored.
  if (number >= 8 && number < 8 + indexed_.size()) indexed_[number - 8] = color;
}

xls::Rgb PackageColors::ColorOf(const char** attributes) const {
  std::optional<xls::Rgb> color;
  bool system = false;
  const char* automatic = Attribute(attributes, "auto");
  if (automatic && (std::string_view(automatic) == "1" || std::string_view(automatic) == "true")) return xls::kAutomaticColor;
  if (const char* rgb = Attribute(attributes, "rgb")) {
    // The first of rgb, indexed and theme that is present decides alone: if its text is malformed,
    // the others are not tried and the colour becomes automatic.
    color = RgbOf(rgb);
  } else if (const char* indexed = Attribute(attributes, "indexed")) {
    if (auto number = NumberIn<std::uint16_t>(indexed)) color = xls::IndexedColor(*number, indexed_);
  } else if (const char* theme = Attribute(attributes, "theme")) {
    auto number = NumberIn<std::size_t>(theme);
    if (number && *number < std::size(theme_)) {
      color = theme_[*number].color;
      system = theme_[*number].system;
    }
  }
  const char* tint = Attribute(attributes, "tint");
  // A malformed tint counts as none.
  double amount = tint ? std::clamp(NumberIn<double>(tint).value_or(0.0), -1.0, 1.0) : 0.0;
  if (!color || (system && amount == 0)) return xls::kAutomaticColor;
  return amount == 0 ? *color : Tinted(*color, amount);
}

}  // namespace openxml
