/*
 * Reads a styles part twice and flattens its shared lists into one self-contained CellFormat for
 * each cell format. The first pass puts the part's own palette into the caller's colours, and the
 * second resolves colours against it while collecting number formats, fonts, fills, borders and
 * cell formats. Cell formats refer to the other lists by number, so those numbers are kept and
 * joined only when the whole part has been read. An unknown pattern, line, alignment or underline
 * name ends the reading with an exception, while a number beyond its list leaves the default in
 * place.
 */
#include "styles_part.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

#include "package_failure.h"
#include "xls/built_in_formats.h"
#include "xls/utf8_text.h"
#include "xml_part.h"

namespace openxml {
namespace {

// The names of the format's values, in the order of the enumerations they become.
constexpr std::string_view kPatterns[] = {
    "none",       "solid",      "mediumGray",      "darkGray",       "lightGray",       "darkHorizontal", "darkVertical",
    "darkDown",   "darkUp",     "darkGrid",        "darkTrellis",    "lightHorizontal", "lightVertical",  "lightDown",
    "lightUp",    "lightGrid",  "lightTrellis",    "gray125",        "gray0625"};
constexpr std::string_view kLines[] = {"none",         "thin",    "medium",        "dashed",     "dotted",
                                       "thick",        "double",  "hair",          "mediumDashed", "dashDot",
                                       "mediumDashDot", "dashDotDot", "mediumDashDotDot", "slantDashDot"};
constexpr std::string_view kHorizontal[] = {"general", "left",   "center", "right", "fill", "justify", "centerContinuous",
                                            "distributed"};
constexpr std::string_view kVertical[] = {"top", "center", "bottom", "justify", "distributed"};

template <typename Enumeration, std::size_t count>
Enumeration Named(const std::string_view (&names)[count], std::string_view name, const char* what) {
  // The match is exact, including case, and a name outside the table throws instead of falling
  // back.
  auto found = std::find(std::begin(names), std::end(names), name);
  if (found == std::end(names)) ThrowDamaged(std::string("the styles have the unknown ") + what + " \"" + std::string(name) + "\"");
  // The position is the enumerator's value: "thin" stands second in kLines and becomes 1. A name
  // inserted in the middle of a table therefore shifts the meaning of those after it.
  return static_cast<Enumeration>(found - std::begin(names));
}

// A number attribute; `fallback` where it is absent or no number.
template <typename Number>
Number NumberOr(const char** attributes, std::string_view name, Number fallback) {
  const char* text = Attribute(attributes, name);
  if (!text) return fallback;
  Number value{};
  std::string_view view(text);
  auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
  // The whole text has to be the number: "12px" stops at the p and gives the fallback, as do an
  // empty value, one too large for the type and a minus sign for an unsigned type.
  return error == std::errc() && end == view.data() + view.size() ? value : fallback;
}

// A boolean element such as <b/>, or attribute: true unless it says "0" or "false".
bool Switched(const char** attributes, std::string_view name = "val") {
  const char* value = Attribute(attributes, name);
  return !value || (std::string_view(value) != "0" && std::string_view(value) != "false");
}

xls::Underline UnderlineOf(const char** attributes) {
  const char* value = Attribute(attributes, "val");
  // An underline element without a value, <u/>, means a single underline.
  std::string_view name = value ? value : "single";
  if (name == "none") return xls::Underline::kNone;
  if (name == "single") return xls::Underline::kSingle;
  if (name == "double") return xls::Underline::kDouble;
  if (name == "singleAccounting") return xls::Underline::kSingleAccounting;
  if (name == "doubleAccounting") return xls::Underline::kDoubleAccounting;
  ThrowDamaged("the styles have the unknown underline \"" + std::string(name) + "\"");
}

struct PatternFill {
  xls::FillPattern pattern = xls::FillPattern::kNone;
  xls::Rgb foreground = xls::kAutomaticColor, background = xls::kAutomaticColor;

  // A solid fill is all foreground; a pattern draws its foreground over the background.
  xls::FillFormat Format() const {
    // Colours given beside the pattern "none" are dropped here, so the result equals a fill that
    // was never set.
    if (pattern == xls::FillPattern::kNone) return {};
    if (pattern == xls::FillPattern::kSolid) return {pattern, foreground};
    // The two colours change places between the cases: the first colour of a FillFormat is what
    // lies underneath, which is the foreground of a solid fill but the background of a pattern.
    return {pattern, background, foreground};
  }
};

// One <xf> before it is joined with the lists. The font, fill and border are zero-based positions
// in their lists, but the number format is an identifier looked up in a map.
struct CellXf {
  std::size_t number_format = 0, font = 0, fill = 0, border = 0;
  xls::CellFormat alignment;  // only its alignment, wrapping and rotation are the cell format's
};

class StylesHandler final : public XmlHandler {
 public:
  explicit StylesHandler(const PackageColors& colors) : colors_(colors) {}

  void Start(std::string_view name, const char** attributes) override {
    // The root has depth 1 and its children depth 2, and the list's name then holds for everything
    // nested in it. Without it a <font> under <dxfs> or an <xf> under <cellStyleXfs> would be
    // added to the wrong list and shift the positions that cell formats use.
    if (++depth_ == 2) list_ = name;  // the lists are the children of <styleSheet>
    if (list_ == "numFmts" && name == "numFmt") {
      const char* code = Attribute(attributes, "formatCode");
      if (code) number_formats_[NumberOr<std::size_t>(attributes, "numFmtId", 0)] = xls::Utf16FromUtf8(code);
    } else if (list_ == "fonts") {
      StartFont(name, attributes);
    } else if (list_ == "fills") {
      StartFill(name, attributes);
    } else if (list_ == "borders") {
      StartBorder(name, attributes);
    } else if (list_ == "cellXfs") {
      StartCellXf(name, attributes);
    }
  }

  void End(std::string_view name) override {
    // The depth is compared before it is lowered, so the list ends with the closing tag of the
    // root's child and not with that of one of its entries.
    if (depth_-- == 2) list_.clear();
    // A colour that follows a closed side, such as that of <diagonal>, must not land on that side.
    // Clearing the pointer here also means it is gone before the next <border> can move the
    // vector's elements.
    if (name == "left" || name == "right" || name == "top" || name == "bottom") side_ = nullptr;
  }

  std::vector<xls::CellFormat> Formats() const {
    // There is at least one entry even when no cell format was read, so number 0 can be looked up.
    std::vector<xls::CellFormat> formats(std::max<std::size_t>(cell_xfs_.size(), 1));
    for (std::size_t i = 1; i < cell_xfs_.size(); ++i) {
      const CellXf& xf = cell_xfs_[i];
      xls::CellFormat& format = formats[i];
      // This assigns the whole format, so it has to come before the font, fill, borders and number
      // format are filled in.
      format = xf.alignment;
      if (xf.font < fonts_.size()) format.font = fonts_[xf.font];
      if (xf.fill < fills_.size()) format.fill = fills_[xf.fill].Format();
      if (xf.border < borders_.size()) {
        const xls::CellFormat& border = borders_[xf.border];
        format.left = border.left, format.right = border.right, format.top = border.top, format.bottom = border.bottom;
      }
      // The part's own code wins over a built-in one with the same number. Numbers above 0xFFFF
      // are capped before the cast, as 65536 would otherwise wrap round to 0 and pick that format.
      // With neither code the default stays.
      if (auto own = number_formats_.find(xf.number_format); own != number_formats_.end()) {
        format.number_format = own->second;
      } else if (auto built_in = xls::BuiltInFormatCode(static_cast<std::uint16_t>(std::min<std::size_t>(xf.number_format, 0xFFFF)))) {
        format.number_format = *built_in;
      }
    }
    return formats;
  }

 private:
  void StartFont(std::string_view name, const char** attributes) {
    if (name == "font") {
      // Even an empty <font/> takes a place, because cell formats count fonts by position.
      fonts_.emplace_back();
      return;
    }
    // The start tag of <fonts> itself comes through here too, when there is no font yet to change.
    if (fonts_.empty()) return;
    xls::FontFormat& font = fonts_.back();
    if (name == "name") {
      if (const char* value = Attribute(attributes, "val")) font.name = xls::Utf16FromUtf8(value);
    } else if (name == "sz") {
      double points = NumberOr(attributes, "val", font.height / 20.0);
      // Heights are in twentieths of a point, rounded by adding a half before the cast cuts the
      // fraction: 10.5 points give 210.5 and so 210. An unreadable size falls back to the current
      // height, which comes out unchanged.
      font.height = static_cast<std::uint16_t>(std::clamp(points * 20 + 0.5, 1.0, 8191.0));
    } else if (name == "b") {
      font.bold = Switched(attributes);
    } else if (name == "i") {
      font.italic = Switched(attributes);
    } else if (name == "u") {
      font.underline = UnderlineOf(attributes);
    } else if (name == "color") {
      font.color = colors_.ColorOf(attributes);
    }
  }

  // Gradient fills have no place in the format: they are left without a fill.
  void StartFill(std::string_view name, const char** attributes) {
    if (name == "fill") {
      // A gradient fill takes its place in the list as well, so the fills after it keep their
      // numbers.
      fills_.emplace_back();
      return;
    }
    if (fills_.empty()) return;
    PatternFill& fill = fills_.back();
    if (name == "patternFill") {
      const char* pattern = Attribute(attributes, "patternType");
      fill.pattern = pattern ? Named<xls::FillPattern>(kPatterns, pattern, "fill pattern") : xls::FillPattern::kNone;
      in_pattern_ = true;
    } else if (name == "gradientFill") {
      in_pattern_ = false;
    } else if (name == "fgColor" && in_pattern_) {
      fill.foreground = colors_.ColorOf(attributes);
    } else if (name == "bgColor" && in_pattern_) {
      fill.background = colors_.ColorOf(attributes);
    }
  }

  void StartBorder(std::string_view name, const char** attributes) {
    if (name == "border") {
      borders_.emplace_back();
      return;
    }
    if (borders_.empty()) return;
    xls::CellFormat& border = borders_.back();
    // Other children, such as <diagonal>, select no side, and their colours find side_ null.
    xls::BorderFormat* side = name == "left" ? &border.left : name == "right" ? &border.right : name == "top" ? &border.top
                            : name == "bottom" ? &border.bottom : nullptr;
    if (side) {
      const char* style = Attribute(attributes, "style");
      side->line = style ? Named<xls::BorderLine>(kLines, style, "border line") : xls::BorderLine::kNone;
      // Kept for the <color> nested in this side, which arrives as a separate call.
      side_ = side;
    } else if (name == "color" && side_ && side_->line != xls::BorderLine::kNone) {
      side_->color = colors_.ColorOf(attributes);
    }
  }

  void StartCellXf(std::string_view name, const char** attributes) {
    if (name == "xf") {
      CellXf& xf = cell_xfs_.emplace_back();
      // A missing or unreadable number counts as 0, the first entry of the list concerned.
      xf.number_format = NumberOr<std::size_t>(attributes, "numFmtId", 0);
      xf.font = NumberOr<std::size_t>(attributes, "fontId", 0);
      xf.fill = NumberOr<std::size_t>(attributes, "fillId", 0);
      xf.border = NumberOr<std::size_t>(attributes, "borderId", 0);
    } else if (name == "alignment" && !cell_xfs_.empty()) {
      xls::CellFormat& format = cell_xfs_.back().alignment;
      if (const char* horizontal = Attribute(attributes, "horizontal")) {
        format.horizontal = Named<xls::HorizontalAlignment>(kHorizontal, horizontal, "horizontal alignment");
      }
      if (const char* vertical = Attribute(attributes, "vertical")) {
        format.vertical = Named<xls::VerticalAlignment>(kVertical, vertical, "vertical alignment");
      }
      // Switched takes an absent attribute as true, so its presence is tested first; otherwise any
      // <alignment> would turn wrapping on.
      if (Attribute(attributes, "wrapText")) format.wrap = Switched(attributes, "wrapText");
      unsigned rotation = NumberOr<unsigned>(attributes, "textRotation", 0);
      // Checked while the number is still wide: after the cast to eight bits 256 would look like
      // 0, an ordinary unturned text.
      if (rotation > 180 && rotation != xls::kStackedLetters) ThrowDamaged("the styles have the unknown text rotation " + std::to_string(rotation));
      format.rotation = static_cast<std::uint8_t>(rotation);
    }
  }

  const PackageColors& colors_;
  int depth_ = 0;
  std::string list_;
  bool in_pattern_ = false;
  std::map<std::size_t, std::u16string> number_formats_;
  std::vector<xls::FontFormat> fonts_;
  std::vector<PatternFill> fills_;
  std::vector<xls::CellFormat> borders_;  // only the four borders of each
  // Points into the last element of borders_ while one of its sides is open, and is null
  // otherwise.
  xls::BorderFormat* side_ = nullptr;
  std::vector<CellXf> cell_xfs_;
};

}  // namespace

// The styles' own palette, <colors><indexedColors>, comes after the formats that use it.
class IndexedColorsHandler final : public XmlHandler {
 public:
  explicit IndexedColorsHandler(PackageColors& colors) : colors_(colors) {}
  void Start(std::string_view name, const char** attributes) override {
    if (name == "indexedColors") in_list_ = true;
    if (name != "rgbColor" || !in_list_) return;
    const char* rgb = Attribute(attributes, "rgb");
    // An entry without a readable colour leaves that palette place as it was but is still counted,
    // so the following entries keep their indices.
    if (auto color = rgb ? RgbOf(rgb) : std::nullopt) colors_.SetIndexedColor(count_, *color);
    ++count_;
  }
  void End(std::string_view name) override {
    if (name == "indexedColors") in_list_ = false;
  }

 private:
  PackageColors& colors_;
  bool in_list_ = false;
  std::size_t count_ = 0;
};

// Colours are resolved the moment they are read, so the palette needs a complete pass of its own
// before the formats are parsed. A missing part is noticed in that first pass and gives the single
// default format.
std::vector<xls::CellFormat> ReadCellFormats(const ZipPackage& package, const std::string& part, PackageColors& colors) {
  IndexedColorsHandler palette(colors);
  if (!ParsePart(package, part, palette)) return std::vector<xls::CellFormat>(1);
  StylesHandler handler(colors);
  ParsePart(package, part, handler);
  return handler.Formats();
}

}  // namespace openxml
