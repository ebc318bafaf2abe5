// The room a cell's shown text takes in the cell's own font, rotation and wrapping: across,
// for AutoFit of columns, and down, for AutoFit of rows. Points, without the cell's padding.
#pragma once

#include <string_view>

#include "xls/cell_format.h"

namespace model {

// A wrapped text counts its widest line of those it breaks itself.
double TextExtentAcross(std::u16string_view text, const xls::CellFormat& format);
// `room`: the points across the text may take when it wraps; at least the font's line.
double TextExtentDown(std::u16string_view text, const xls::CellFormat& format, double room);

}  // namespace model
