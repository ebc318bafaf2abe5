/*
 * Turns a cell's value into the text the cell shows. FormatValue picks the formatter by the type
 * the value holds; ShownText takes the result whatever its width, while FittedText measures it
 * against a room in points, such as TextRoom gives for a cell, and then repeats the fill
 * character, shortens a General number or falls back to # signs.
 */
#include "celltext/shown_text.h"

#include <algorithm>
#include <cmath>

#include "celltext/general_number_text.h"

namespace celltext {
namespace {

std::u16string Widened(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::u16string Hashes(const textwidth::Font& font, double room) {
  const double width = textwidth::TextWidth(u"#", font);
  // The 1e-9 keeps a quotient a hair under a whole number, say 2.9999999999, from losing a sign to
  // the floor.
  const int count = width > 0 ? static_cast<int>(std::floor(room / width + 1e-9)) : 0;
  return std::u16string(static_cast<std::size_t>(std::max(count, 0)), u'#');
}

}  // namespace

double TextRoom(double cellPoints) {
  constexpr double kMarginPixels = 5, kDigitPixels = 7, kPointsPerPixel = 0.75;
  // A cell 48 points wide is 64 pixels; less the margin of 5 that is 59, or about 8.43 characters.
  const double characters = (cellPoints / kPointsPerPixel - kMarginPixels) / kDigitPixels;
  // The font's digit is a little wider than the 7 pixels a column counts, so a wide column's
  // characters would pass its edges: a pixel on each side stays free.
  const double inside = cellPoints - 2 * kPointsPerPixel;
  return std::max(std::min(characters * textwidth::TextWidth(u"0"), inside), 0.0);
}

textwidth::Font MeasuredFont(const xls::FontFormat& font) {
  return {font.height / 20.0, font.bold, font.italic, textwidth::FaceOf(font.name)};
}

FormattedText FormatValue(const xls::CellValue& value, std::u16string_view code) {
  if (const auto* number = std::get_if<double>(&value)) return FormatNumber(*number, code);
  if (const auto* text = std::get_if<std::u16string>(&value)) return FormatText(*text, code);
  FormattedText out;
  if (const auto* truth = std::get_if<bool>(&value)) out.text = *truth ? u"TRUE" : u"FALSE";
  if (const auto* error = std::get_if<xls::CellError>(&value)) out.text = Widened(std::string(xls::ErrorText(*error)));
  return out;
}

std::u16string ShownText(const xls::CellValue& value, std::u16string_view code) {
  const FormattedText formatted = FormatValue(value, code);
  // FormatNumber alone clears showable, so the value holds a double here; std::get would throw for
  // another type.
  if (!formatted.showable) return Widened(GeneralNumberText(std::get<double>(value), kGeneralMaxCharacters));
  return formatted.text;
}

std::u16string FittedText(const FormattedText& formatted, const textwidth::Font& font, double room) {
  if (!formatted.showable) return Hashes(font, room);
  const double width = textwidth::TextWidth(formatted.text, font);
  if (width <= room) {
    if (!formatted.fillAt) return formatted.text;
    const double fillWidth = textwidth::TextWidth(std::u16string_view(&formatted.fill, 1), font);
    // With 30 points left over and a fill 6 points wide, 5 copies go in at the recorded place.
    const std::size_t repeats = fillWidth > 0 ? static_cast<std::size_t>(std::floor((room - width) / fillWidth + 1e-9)) : 0;
    std::u16string filled = formatted.text;
    filled.insert(*formatted.fillAt, repeats, formatted.fill);
    return filled;
  }
  // Text and booleans too wide for the room come back whole; # signs stand for numbers alone.
  if (!formatted.number) return formatted.text;
  if (formatted.general) {
    // The full length has just proved too wide, so the search starts one character shorter and
    // takes the longest text that fits.
    for (int characters = kGeneralMaxCharacters - 1; characters >= 1; --characters) {
      std::u16string shorter = Widened(GeneralNumberText(*formatted.general, characters));
      if (shorter.empty()) break;
      if (textwidth::TextWidth(shorter, font) <= room) return shorter;
    }
  }
  return Hashes(font, room);
}

}  // namespace celltext
