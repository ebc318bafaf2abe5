#include "cell_text_extent.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "celltext/shown_text.h"
#include "textwidth/text_lines.h"

namespace model {
namespace {

// A text that does not wrap is one line, whatever breaks it holds; one that wraps breaks
// where it says and where the room ends.
std::vector<std::u16string_view> LinesOf(std::u16string_view text, const xls::CellFormat& format, double room) {
  if (!format.wrap) return {text};
  return textwidth::WrappedLines(text, celltext::MeasuredFont(format.font), room);
}

// Counterclockwise degrees of the text's baseline.
double Radians(std::uint8_t rotation) {
  double degrees = rotation <= 90 ? rotation : 90.0 - rotation;
  return degrees * std::numbers::pi / 180;
}

// The widest of the lines and their height stacked.
struct Block {
  double width = 0, height = 0;
};
Block BlockOf(const std::vector<std::u16string_view>& lines, const textwidth::Font& font) {
  Block block;
  for (std::u16string_view line : lines) block.width = std::max(block.width, textwidth::TextWidth(line, font));
  block.height = textwidth::LineHeight(font) * static_cast<double>(lines.size());
  return block;
}

// Each character on a line of its own, upright.
Block StackedBlock(std::u16string_view text, const textwidth::Font& font) {
  Block block;
  for (char16_t unit : text) {
    block.width = std::max(block.width, textwidth::TextWidth(std::u16string_view(&unit, 1), font));
  }
  block.height = textwidth::LineHeight(font) * static_cast<double>(text.size());
  return block;
}

}  // namespace

double TextExtentAcross(std::u16string_view text, const xls::CellFormat& format) {
  textwidth::Font font = celltext::MeasuredFont(format.font);
  if (format.rotation == xls::kStackedLetters) return StackedBlock(text, font).width;
  // A column fitted to a wrapping text gives each of its own lines the room it needs.
  Block block = BlockOf(LinesOf(text, format, HUGE_VAL), font);
  double angle = Radians(format.rotation);
  return block.width * std::abs(std::cos(angle)) + block.height * std::abs(std::sin(angle));
}

double TextExtentDown(std::u16string_view text, const xls::CellFormat& format, double room) {
  textwidth::Font font = celltext::MeasuredFont(format.font);
  double line = textwidth::LineHeight(font);
  if (format.rotation == xls::kStackedLetters) return std::max(line, StackedBlock(text, font).height);
  // A rotated text wraps only where it breaks itself.
  double angle = Radians(format.rotation);
  Block block = BlockOf(LinesOf(text, format, format.rotation == 0 ? room : HUGE_VAL), font);
  return std::max(line, block.width * std::abs(std::sin(angle)) + block.height * std::abs(std::cos(angle)));
}

}  // namespace model
