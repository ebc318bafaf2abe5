#include "file_styles.h"

#include <string>

#include "read_failure.h"
#include "xls/built_in_formats.h"

namespace xls {
namespace {

constexpr std::uint16_t kUnusedFont = 4;  // font numbers skip 4: FONT record k is font k + 1 from 4 on
constexpr std::uint16_t kBoldWeight = 700;
constexpr std::uint8_t kLastVertical = 4, kLastRotation = 180;
constexpr std::uint32_t kLastLine = 13, kLastPattern = 18;

[[noreturn]] void FailXf(std::size_t number, const std::string& what) {
  ThrowDamaged("cell format (XF) " + std::to_string(number) + " " + what);
}

Rgb ColorOr(std::optional<Rgb> color) { return color.value_or(kAutomaticColor); }

Underline UnderlineOf(std::uint8_t number) {
  switch (number) {
    case 0: return Underline::kNone;
    case 1: return Underline::kSingle;
    case 2: return Underline::kDouble;
    case 0x21: return Underline::kSingleAccounting;
    case 0x22: return Underline::kDoubleAccounting;
    default: ThrowDamaged("a font has the unknown underline " + std::to_string(number));
  }
}

}  // namespace

// FONT: height, attributes (bit 1 italic), colour, weight, escapement, underline, family,
// character set, reserved, name (ShortXLUnicodeString).
void FileStyles::ReadFont(Bytes data) {
  FieldReader fields(data, RecordType::kFont);
  FileFont& font = fonts_.emplace_back();
  font.format.height = fields.U16();
  font.format.italic = fields.U16() & 0x0002;
  font.color = fields.U16();
  font.format.bold = fields.U16() >= kBoldWeight;
  fields.U16();
  font.format.underline = UnderlineOf(fields.U8());
  fields.Take(3);
  font.format.name = fields.ShortString();
}

// FORMAT: the number format's number, its code (XLUnicodeString).
void FileStyles::ReadFormat(RecordCursor& records) {
  ContinuedReader reader(records);
  std::uint16_t number = reader.U16();
  number_formats_.insert_or_assign(number, reader.UnicodeString());
}

// XF: font, number format, protection and parent, alignment and wrapping, rotation, indent,
// which attributes it sets, borders (lines, left and right colours), borders (top and bottom
// colours, diagonal, fill pattern), fill colours.
void FileStyles::ReadXf(Bytes data) {
  FieldReader fields(data, RecordType::kXF);
  Xf& xf = xfs_.emplace_back();
  xf.font = fields.U16();
  xf.number_format = fields.U16();
  fields.U16();
  xf.alignment = fields.U8();
  xf.rotation = fields.U8();
  fields.U16();
  xf.borders = fields.U32();
  xf.more_borders = fields.U32();
  xf.fill_colors = fields.U16();
}

// PALETTE: a count, then each colour's red, green, blue and a reserved byte; the entries from
// colour 8 on.
void FileStyles::ReadPalette(Bytes data) {
  FieldReader fields(data, RecordType::kPalette);
  std::size_t count = fields.U16();
  if (count > kPaletteSize) ThrowDamaged("the palette has more than 56 colours");
  for (std::size_t i = 0; i < count; ++i) {
    Bytes entry = fields.Take(4);
    palette_[i] = entry[0] | entry[1] << 8 | entry[2] << 16;
  }
}

CellFormat FileStyles::FormatOf(std::size_t number, const Xf& xf) const {
  CellFormat format;
  // A font the file lacks leaves the default, as do cell formats the file lacks.
  std::size_t font = xf.font < kUnusedFont ? xf.font : xf.font - 1u;
  if (xf.font != kUnusedFont && font < fonts_.size()) {
    format.font = fonts_[font].format;
    format.font.color = ColorOr(IndexedColor(fonts_[font].color, palette_));
  }

  if (auto own = number_formats_.find(xf.number_format); own != number_formats_.end()) {
    format.number_format = own->second;
  } else if (auto built_in = BuiltInFormatCode(xf.number_format)) {
    format.number_format = *built_in;
  }

  std::uint8_t horizontal = xf.alignment & 0x07, vertical = xf.alignment >> 4 & 0x07;
  if (vertical > kLastVertical) FailXf(number, "has an unknown alignment");
  if (xf.rotation > kLastRotation && xf.rotation != kStackedLetters) FailXf(number, "has an unknown rotation");
  format.horizontal = static_cast<HorizontalAlignment>(horizontal);
  format.vertical = static_cast<VerticalAlignment>(vertical);
  format.wrap = xf.alignment & 0x08;
  format.rotation = xf.rotation;

  struct Side {
    BorderFormat& border;
    std::uint32_t line, color;
  };
  for (const Side& side : {Side{format.left, xf.borders & 0xF, xf.borders >> 16 & 0x7F},
                           Side{format.right, xf.borders >> 4 & 0xF, xf.borders >> 23 & 0x7F},
                           Side{format.top, xf.borders >> 8 & 0xF, xf.more_borders & 0x7F},
                           Side{format.bottom, xf.borders >> 12 & 0xF, xf.more_borders >> 7 & 0x7F}}) {
    if (side.line > kLastLine) FailXf(number, "has an unknown border line");
    if (side.line == 0) continue;
    side.border = {static_cast<BorderLine>(side.line),
                   ColorOr(IndexedColor(static_cast<std::uint16_t>(side.color), palette_))};
  }

  // A solid fill is all foreground; a pattern draws its foreground over the background.
  std::uint32_t pattern = xf.more_borders >> 26;
  if (pattern > kLastPattern) FailXf(number, "has an unknown fill pattern");
  Rgb foreground = ColorOr(IndexedColor(xf.fill_colors & 0x7F, palette_));
  Rgb background = ColorOr(IndexedColor(xf.fill_colors >> 7 & 0x7F, palette_));
  format.fill.pattern = static_cast<FillPattern>(pattern);
  if (format.fill.pattern == FillPattern::kSolid) {
    format.fill.color = foreground;
  } else if (format.fill.pattern != FillPattern::kNone) {
    format.fill.color = background;
    format.fill.pattern_color = foreground;
  }
  return format;
}

std::vector<CellFormat> FileStyles::Formats() const {
  std::vector<CellFormat> formats;
  formats.reserve(xfs_.size());
  for (std::size_t i = 0; i < xfs_.size(); ++i) formats.push_back(FormatOf(i, xfs_[i]));
  return formats;
}

}  // namespace xls
