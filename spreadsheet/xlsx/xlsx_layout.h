// A sheet's layout through libxlsxwriter: column widths, row heights, hidden columns and rows,
// merged areas, the page setup and the window.
#pragma once

#include <xlsxwriter.h>

#include "xls/sheet_layout.h"

namespace xlsx {

// Before the cells, as merging writes the areas' first cells, which the cells then replace.
lxw_error WriteLayout(lxw_worksheet* sheet, const xls::SheetLayout& layout);

}  // namespace xlsx
