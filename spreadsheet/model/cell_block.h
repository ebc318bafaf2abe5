// Value of a block of cells: read as a 2-D SAFEARRAY of VARIANT with lower
// bounds 1 (rows first), written from an array, one value for every cell,
// or a single value repeated.
#pragma once

#include <string>

#include "cell_area.h"
#include "platform.h"
#include "xls/workbook_data.h"

namespace model {

// How Value gives a cell (`typed`): a number under a date format as a Date, under a currency
// format as a Currency, where they can hold it; Value2 gives every number as a Double.
HRESULT SetCellVariant(VARIANT& element, const xls::CellValue& value, const xls::CellFormat& format, bool typed);

// The block's values; VT_EMPTY for an empty cell. E_OUTOFMEMORY when the
// array cannot be made.
HRESULT ReadBlock(const xls::SheetData& sheet, const CellArea& area, bool typed, VARIANT& result);

// Writes `value` into the area: an array's element (r, c) goes to the
// area's cell (r, c), a 1-D array is one row, an array of one row or one
// column is repeated over the area, and other cells the array does not
// reach are emptied; any other value goes into every cell. Every value
// is checked first: on failure nothing is written and `problem` says why.
HRESULT WriteBlock(xls::SheetData& sheet, const CellArea& area, const VARIANT& value, std::u16string& problem);

}  // namespace model
