// The text a cell shows: its value under its number format, and within the width of its
// column as Range.Text and the print preview give it.
#pragma once

#include <string>
#include <string_view>

#include "celltext/number_format.h"
#include "textwidth/text_width.h"
#include "xls/workbook_data.h"

namespace celltext {

// Room a cell keeps beside its text on each side, in points: 2 pixels at 96 dots per inch.
inline constexpr double kCellPadding = 1.5;

// The points a text may take in a cell `cellPoints` wide, as the application fits numbers: the
// cell's width in characters of the default font's digit (5 pixels of margin and 7 a digit at
// 96 dots per inch), each character as wide as the digit measures, and never closer than a
// pixel to the cell's edges.
double TextRoom(double cellPoints);

// The widths a cell's font gives its text: AutoFit's, Range.Text's and the print preview's.
textwidth::Font MeasuredFont(const xls::FontFormat& font);

// A number or text under `code`; a boolean as TRUE or FALSE, an error as its text.
FormattedText FormatValue(const xls::CellValue& value, std::u16string_view code);

// The whole text, whatever the column: a "*" fill shows nothing, and a number no text shows
// (a negative date) its General text. What a CSV file and AutoFit take.
std::u16string ShownText(const xls::CellValue& value, std::u16string_view code);

// The text within `room` points of a cell in `font`: a "*" fill repeats to fill the room; a
// number that does not fit gives up digits in General, else shows "#" filling the room; a
// text shows as it is.
std::u16string FittedText(const FormattedText& formatted, const textwidth::Font& font, double room);

}  // namespace celltext
