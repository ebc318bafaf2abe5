/*
 * Draws a spreadsheet cell with cairo: fill, borders and text, each through its own call.
 * SelectCellFont has to come before TextWidth and PaintText, which measure and draw with whatever
 * font the context holds. It also sets the text's colour, and PaintFill leaves its own colour
 * behind, so the font is to be selected after the fill. PaintText splits the text into lines,
 * measures them as one block, places the turned block in the cell and draws it about its centre.
 */
#include "cell_painting.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "textwidth/font_faces.h"
#include "textwidth/text_lines.h"
#include "xls/utf8_text.h"

namespace preview {
namespace {

struct Rgb {
  double red, green, blue;
};

Rgb ColorOf(xls::Rgb color, Rgb automatic) {
  if (color == xls::kAutomaticColor) return automatic;
  // Red is in the lowest byte: 0xFF8000 has red 0, green 128/255 or about 0.5, and blue 1.
  return {(color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0};
}
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{1, 1, 1};

void SetColor(cairo_t* cr, Rgb color) { cairo_set_source_rgb(cr, color.red, color.green, color.blue); }

// The share of a cell a pattern's dots and lines cover, so that a printed pattern shows as the
// shade it gives from a distance.
double PatternCover(xls::FillPattern pattern) {
  using enum xls::FillPattern;
  switch (pattern) {
    case kNone: return 0;
    case kSolid: return 1;
    case kGray75: return 0.75;
    case kGray25: return 0.25;
    case kGray12: return 0.125;
    case kGray6: return 0.0625;
    case kThickDiagonalCrosshatch: return 0.75;
    case kThinHorizontalStripe:
    case kThinVerticalStripe:
    case kThinReverseDiagonalStripe:
    case kThinDiagonalStripe: return 0.25;
    case kThinHorizontalCrosshatch:
    // Two sets of stripes covering a quarter each, with their crossings counted once: 0.25 + 0.25
    // - 0.0625 = 0.4375.
    case kThinDiagonalCrosshatch: return 0.4375;
    default: return 0.5;
  }
}

// A border line's width in points and its dashes.
struct LineStyle {
  double width;
  std::vector<double> dashes;
};

LineStyle StyleOf(xls::BorderLine line) {
  using enum xls::BorderLine;
  // Dashes alternate drawn and blank lengths in points, and an empty list is an unbroken line.
  // PaintEdge deals with no line and the double line itself, so neither gets here.
  switch (line) {
    case kMedium: return {1.5, {}};
    case kThick: return {2.25, {}};
    case kDashed: return {0.75, {3, 1}};
    case kDotted: return {0.75, {0.75, 0.75}};
    case kHair: return {0.5, {0.5, 0.5}};
    case kMediumDashed: return {1.5, {6, 2}};
    case kDashDot: return {0.75, {6, 2, 2, 2}};
    case kMediumDashDot: return {1.5, {6, 2, 2, 2}};
    case kDashDotDot: return {0.75, {6, 2, 2, 2, 2, 2}};
    case kMediumDashDotDot: return {1.5, {6, 2, 2, 2, 2, 2}};
    case kSlantedDashDot: return {1.5, {6, 1, 2, 1}};
    default: return {0.75, {}};
  }
}

// One edge from (x0, y0) to (x1, y1); a double line is two thin ones a point and a half apart,
// `across` the unit step between them.
void PaintEdge(cairo_t* cr, const xls::BorderFormat& border, double x0, double y0, double x1, double y1,
               double across_x, double across_y) {
  if (border.line == xls::BorderLine::kNone) return;
  SetColor(cr, ColorOf(border.color, kBlack));
  if (border.line == xls::BorderLine::kDouble) {
    cairo_set_line_width(cr, 0.5);
    // The context keeps its dashes from one edge to the next, so a double line after a dashed one
    // has to switch them off.
    cairo_set_dash(cr, nullptr, 0, 0);
    for (double side : {-0.75, 0.75}) {
      cairo_move_to(cr, x0 + side * across_x, y0 + side * across_y);
      cairo_line_to(cr, x1 + side * across_x, y1 + side * across_y);
    }
  } else {
    const LineStyle style = StyleOf(border.line);
    cairo_set_line_width(cr, style.width);
    cairo_set_dash(cr, style.dashes.data(), static_cast<int>(style.dashes.size()), 0);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
  }
  cairo_stroke(cr);
}

// Counterclockwise degrees of a rotation other than stacked letters.
double Radians(std::uint8_t rotation) {
  // Up to 90 the number is the angle itself; above it, the excess turns the text clockwise, so 135
  // becomes -45.
  const double degrees = rotation <= 90 ? rotation : 90.0 - rotation;
  return degrees * std::numbers::pi / 180;
}

std::vector<std::string> LinesOf(cairo_t* cr, const std::string& text, const xls::CellFormat& format, double room) {
  std::vector<std::string> lines;
  const std::u16string units = xls::Utf16FromUtf8(text);
  if (format.rotation == xls::kStackedLetters) {
    for (char16_t unit : units) lines.push_back(xls::Utf8FromUtf16(std::u16string_view(&unit, 1)));
    return lines;
  }
  // Without wrapping the text stays one line, whatever its length.
  if (!format.wrap) return {text};
  auto width = [cr](std::u16string_view line) { return TextWidth(cr, xls::Utf8FromUtf16(line)); };
  // Turned text does not run along the cell's width, so it gets unlimited room. The wrapped lines
  // are views, and units has to live until they are converted.
  for (std::u16string_view line : textwidth::WrappedLines(units, width, format.rotation == 0 ? room : HUGE_VAL)) {
    lines.push_back(xls::Utf8FromUtf16(line));
  }
  return lines;
}

enum class Across { kLeft, kCentre, kRight };

Across AcrossOf(const xls::CellFormat& format, ValueKind kind) {
  using enum xls::HorizontalAlignment;
  switch (format.horizontal) {
    case kLeft:
    case kFill:
    case kJustify: return Across::kLeft;
    case kCenter:
    case kCenterAcrossSelection:
    case kDistributed: return Across::kCentre;
    case kRight: return Across::kRight;
    case kGeneral: break;
  }
  // General alignment depends on the content: stacked letters are centred whatever the value, then
  // text goes left, numbers right and other kinds to the middle.
  if (format.rotation == xls::kStackedLetters) return Across::kCentre;
  return kind == ValueKind::kText ? Across::kLeft : kind == ValueKind::kNumber ? Across::kRight : Across::kCentre;
}

// Where a block of `extent` goes in [low, high]: at the start, the middle or the end.
double Place(double low, double high, double extent, int where) {
  if (where == 0) return low + kCellPadding;
  // The padding plays no part in the middle. An extent of 20 between 10 and 70 starts at 30; one
  // of 80 starts at 0 and overhangs both sides equally.
  if (where == 1) return (low + high - extent) / 2;
  return high - kCellPadding - extent;
}

}  // namespace

void PaintFill(cairo_t* cr, const CellBox& box, const xls::FillFormat& fill) {
  if (fill.pattern == xls::FillPattern::kNone) return;
  const Rgb back = ColorOf(fill.color, kWhite);
  Rgb shown = back;
  if (fill.pattern != xls::FillPattern::kSolid) {
    const Rgb dots = ColorOf(fill.pattern_color, kBlack);
    const double cover = PatternCover(fill.pattern);
    // Each channel moves from the background towards the pattern colour by the covered share:
    // black at 0.25 over white gives 1 + (0 - 1) * 0.25 = 0.75.
    shown = {back.red + (dots.red - back.red) * cover, back.green + (dots.green - back.green) * cover,
             back.blue + (dots.blue - back.blue) * cover};
  }
  SetColor(cr, shown);
  cairo_rectangle(cr, box.left, box.top, box.width(), box.bottom - box.top);
  cairo_fill(cr);
}

void PaintBorders(cairo_t* cr, const CellBox& box, const xls::CellFormat& format) {
  // Saved so that the edges' colour, width and dashes do not reach whatever is drawn next.
  cairo_save(cr);
  PaintEdge(cr, format.top, box.left, box.top, box.right, box.top, 0, 1);
  PaintEdge(cr, format.bottom, box.left, box.bottom, box.right, box.bottom, 0, 1);
  PaintEdge(cr, format.left, box.left, box.top, box.left, box.bottom, 1, 0);
  PaintEdge(cr, format.right, box.right, box.top, box.right, box.bottom, 1, 0);
  cairo_restore(cr);
}

void SelectCellFont(cairo_t* cr, const xls::FontFormat& font) {
  cairo_select_font_face(cr, textwidth::FamilyOf(textwidth::FaceOf(font.name)),
                         font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, font.height / 20.0);
  SetColor(cr, ColorOf(font.color, kBlack));
}

double TextWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  // The advance, unlike the width of the ink, counts spaces at the ends, so aligned and repeated
  // text keeps its spacing.
  return extents.x_advance;
}

void PaintText(cairo_t* cr, const CellBox& box, const CellBox& clip, const std::string& text, ValueKind kind,
               const xls::CellFormat& format) {
  const double room = box.width() - 2 * kCellPadding;
  std::vector<std::string> lines = LinesOf(cr, text, format, room);
  // Empty text is left out because its zero width would be the divisor below. With room for 50 and
  // a text 12 wide it is repeated 4 times; a text wider than the room is still shown once.
  if (format.horizontal == xls::HorizontalAlignment::kFill && lines.size() == 1 && !text.empty()) {
    // The text repeated as often as it fits whole.
    const int times = std::max(1, static_cast<int>(room / TextWidth(cr, text)));
    lines[0].clear();
    for (int i = 0; i < times; ++i) lines[0] += text;
  }
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  const double lineHeight = font.ascent + font.descent;
  double blockWidth = 0;
  for (const std::string& line : lines) blockWidth = std::max(blockWidth, TextWidth(cr, line));
  const double blockHeight = lineHeight * static_cast<double>(lines.size());
  // The block turned, and the box that holds it turned, placed in the cell.
  const double angle = format.rotation == xls::kStackedLetters ? 0 : Radians(format.rotation);
  // The upright box around the turned block: 40 by 10 turned by 90 degrees needs 10 by 40, and by
  // 45 degrees about 35.4 each way.
  const double turnedWidth = blockWidth * std::abs(std::cos(angle)) + blockHeight * std::abs(std::sin(angle));
  const double turnedHeight = blockWidth * std::abs(std::sin(angle)) + blockHeight * std::abs(std::cos(angle));
  const Across across = AcrossOf(format, kind);
  // Gives the numbers Place expects: 0 for top and justified, 2 for bottom, 1 for the rest.
  const int down = format.vertical == xls::VerticalAlignment::kTop || format.vertical == xls::VerticalAlignment::kJustify
                       ? 0
                       : format.vertical == xls::VerticalAlignment::kBottom ? 2 : 1;
  const double left = Place(box.left, box.right, turnedWidth, static_cast<int>(across));
  // Place keeps the full padding from an edge; half of it is taken back here, so text sits closer
  // to the top and bottom than to the sides.
  const double top = Place(box.top, box.bottom, turnedHeight, down) + (down == 0 ? -kCellPadding / 2 : 0) +
                     (down == 2 ? kCellPadding / 2 : 0);

  cairo_save(cr);
  cairo_rectangle(cr, clip.left, clip.top, clip.width(), clip.bottom - clip.top);
  cairo_clip(cr);
  // The origin moves to the block's centre before turning, so the lines below are laid out as if
  // upright, from minus half to plus half of the block's size.
  cairo_translate(cr, left + turnedWidth / 2, top + turnedHeight / 2);
  // Cairo's positive angles turn clockwise on a y axis that points down, hence the minus for a
  // counterclockwise angle.
  cairo_rotate(cr, -angle);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double width = TextWidth(cr, lines[i]);
    double x = -blockWidth / 2;
    if (across == Across::kCentre) x = -width / 2;
    if (across == Across::kRight) x = blockWidth / 2 - width;
    // With an ascent of 9 and a descent of 3, two lines make a block 24 high with baselines at -3
    // and 9.
    const double baseline = -blockHeight / 2 + lineHeight * static_cast<double>(i) + font.ascent;
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, lines[i].c_str());
    if (format.font.underline != xls::Underline::kNone) {
      const double size = format.font.height / 20.0;
      const bool twice = format.font.underline == xls::Underline::kDouble ||
                         format.font.underline == xls::Underline::kDoubleAccounting;
      cairo_set_line_width(cr, size / 16);
      for (int n = 0; n < (twice ? 2 : 1); ++n) {
        // At 16 points the line is 1 thick and lies 2 below the baseline, a second one 4 below. It
        // is drawn in the turned coordinates and so follows the text.
        const double y = baseline + size / 8 + n * size / 8;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + width, y);
      }
      cairo_stroke(cr);
    }
  }
  // Takes away the clip and the rotation, which would otherwise apply to the next cell.
  cairo_restore(cr);
}

}  // namespace preview
