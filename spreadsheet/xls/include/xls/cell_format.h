// How a cell looks: its font, fill, borders, alignment and number format. Plain values, numbered
// as workbook files number them, so that every writer and reader maps them the same way; the
// object model translates its own constants.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace xls {

// A colour as the object model's Color gives it: red + 256 × green + 65536 × blue.
using Rgb = std::uint32_t;
// The colour the application picks itself: the window's text colour for fonts and borders, the
// window's background for fills.
inline constexpr Rgb kAutomaticColor = 0xFF000000;

enum class Underline : std::uint8_t { kNone, kSingle, kDouble, kSingleAccounting, kDoubleAccounting };

struct FontFormat {
  std::u16string name = u"Arial";
  std::uint16_t height = 200;  // twentieths of a point
  bool bold = false;
  bool italic = false;
  Underline underline = Underline::kNone;
  Rgb color = kAutomaticColor;
  friend auto operator<=>(const FontFormat&, const FontFormat&) = default;
};

enum class FillPattern : std::uint8_t {
  kNone,
  kSolid,
  kGray50,
  kGray75,
  kGray25,
  kHorizontalStripe,
  kVerticalStripe,
  kReverseDiagonalStripe,
  kDiagonalStripe,
  kDiagonalCrosshatch,
  kThickDiagonalCrosshatch,
  kThinHorizontalStripe,
  kThinVerticalStripe,
  kThinReverseDiagonalStripe,
  kThinDiagonalStripe,
  kThinHorizontalCrosshatch,
  kThinDiagonalCrosshatch,
  kGray12,
  kGray6,
};

struct FillFormat {
  FillPattern pattern = FillPattern::kNone;
  Rgb color = kAutomaticColor;          // the cell's colour behind the pattern
  Rgb pattern_color = kAutomaticColor;  // the pattern's dots and lines
  friend auto operator<=>(const FillFormat&, const FillFormat&) = default;
};

// One line style per pair of the object model's LineStyle and Weight.
enum class BorderLine : std::uint8_t {
  kNone,
  kThin,
  kMedium,
  kDashed,
  kDotted,
  kThick,
  kDouble,
  kHair,
  kMediumDashed,
  kDashDot,
  kMediumDashDot,
  kDashDotDot,
  kMediumDashDotDot,
  kSlantedDashDot,
};

struct BorderFormat {
  BorderLine line = BorderLine::kNone;
  Rgb color = kAutomaticColor;
  friend auto operator<=>(const BorderFormat&, const BorderFormat&) = default;
};

enum class HorizontalAlignment : std::uint8_t {
  kGeneral,  // texts to the left, numbers to the right, booleans and errors centred
  kLeft,
  kCenter,
  kRight,
  kFill,
  kJustify,
  kCenterAcrossSelection,
  kDistributed,
};

enum class VerticalAlignment : std::uint8_t { kTop, kCenter, kBottom, kJustify, kDistributed };

// Text rotation: 0 to 90 degrees counterclockwise, 91 to 180 for 1 to 90 degrees clockwise.
inline constexpr std::uint8_t kStackedLetters = 255;  // letters one below the other, upright

struct CellFormat {
  FontFormat font;
  FillFormat fill;
  BorderFormat left, right, top, bottom;
  HorizontalAlignment horizontal = HorizontalAlignment::kGeneral;
  VerticalAlignment vertical = VerticalAlignment::kBottom;
  bool wrap = false;
  std::uint8_t rotation = 0;
  std::u16string number_format = u"General";  // the code as the United States version spells it
  friend auto operator<=>(const CellFormat&, const CellFormat&) = default;
};

// The format of every cell nobody formatted: the Normal style's.
inline const CellFormat kDefaultCellFormat{};

}  // namespace xls
