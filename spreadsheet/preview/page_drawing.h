#pragma once

#include <cairo.h>

#include "printed_pages.h"

namespace preview {

// Draws one printed page as its sheet's page setup asks: white paper, the header and footer
// parts, the print titles and the page's cells at the sheet's scale, merged cells as one,
// gridlines where they print. `cr` draws in points with the origin at the paper's top left
// corner.
void DrawPage(cairo_t* cr, const SheetPage& printed);

}  // namespace preview
