// What a cell's value shows under its number format: the application's format codes (General,
// 0.00, #,##0, 0%, 0.00E+00, # ?/?, currency, dates and times, up to four sections with colours
// and conditions, @ for text, quoted literals, _ and * padding), the United States way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "xls/cell_format.h"

namespace celltext {

// The text of a value before it meets the width of its column.
struct FormattedText {
  std::u16string text;
  // Where "*x" repeats x to fill the cell's width: the place in `text` and the character.
  std::optional<std::size_t> fillAt;
  char16_t fill = u' ';
  std::optional<xls::Rgb> color;  // the section's [Red], [Blue] ...
  // A number that no text can show (a date before 1900 or after 9999, or one no section's
  // condition takes): only hashes show it.
  bool showable = true;
  // A number in the General format, which gives up digits to fit a narrow column; other
  // numbers show hashes there, and texts run on.
  std::optional<double> general;
  bool number = false;

  void Append(std::u16string_view more) { text += more; }
  void MarkFill(char16_t unit);
};

FormattedText FormatNumber(double value, std::u16string_view code);
// A text under the format's text section (the fourth, or the one with @); as it is without one.
FormattedText FormatText(std::u16string_view text, std::u16string_view code);

}  // namespace celltext
