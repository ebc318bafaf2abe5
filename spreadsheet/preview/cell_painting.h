// How one cell prints within its box: its fill, its four borders, and its value in the cell's
// own font and colour, aligned, wrapped and rotated as its format says.
#pragma once

#include <cairo.h>

#include <string>
#include <string_view>

#include "celltext/shown_text.h"
#include "xls/cell_format.h"

namespace preview {

using celltext::kCellPadding;

// A stretch of the page in points.
struct CellBox {
  double left = 0;
  double right = 0;
  double top = 0;
  double bottom = 0;
  double width() const { return right - left; }
};

// What General alignment does with a value: texts left, numbers right, booleans and errors
// centred.
enum class ValueKind { kText, kNumber, kBoolean };

void PaintFill(cairo_t* cr, const CellBox& box, const xls::FillFormat& fill);
void PaintBorders(cairo_t* cr, const CellBox& box, const xls::CellFormat& format);

// Makes the face that stands for the cell's font the one cairo draws and measures with, in
// its size, style and colour.
void SelectCellFont(cairo_t* cr, const xls::FontFormat& font);
// The advance of `text` in the font selected.
double TextWidth(cairo_t* cr, const std::string& text);

// Draws `text` in the box, clipped to `clip` (the box, or more where a text runs on over
// empty neighbours); the cell's font must be selected.
void PaintText(cairo_t* cr, const CellBox& box, const CellBox& clip, const std::string& text, ValueKind kind,
               const xls::CellFormat& format);

}  // namespace preview
