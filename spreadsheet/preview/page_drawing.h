#pragma once

#include <cairo.h>

#include "page_layout.h"
#include "xls/workbook_data.h"

namespace preview {

// Draws one printed page of `sheet`: white paper, the sheet name as centred
// header, the page's cells without gridlines, "Page N" as centred footer.
// `cr` draws in points with the origin at the paper's top left corner.
void DrawPage(cairo_t* cr, const xls::SheetData& sheet, const PrintPage& page);

}  // namespace preview
