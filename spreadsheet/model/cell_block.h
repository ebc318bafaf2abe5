// Value of a block of cells: read as a 2-D SAFEARRAY of VARIANT with lower
// bounds 1 (rows first), written from an array, one value for every cell,
// or a single value repeated.
#pragma once

#include <string>
#include <vector>

#include "cell_area.h"
#include "documents.h"
#include "formula/parse_formula.h"
#include "platform.h"

namespace model {

// How Value gives a cell (`typed`): a number under a date format as a Date, under a currency
// format as a Currency, where they can hold it; Value2 gives every number as a Double.
HRESULT SetCellVariant(VARIANT& element, const xls::CellValue& value, const xls::CellFormat& format, bool typed);

// The block's values; VT_EMPTY for an empty cell. E_OUTOFMEMORY when the
// array cannot be made.
HRESULT ReadBlock(const xls::SheetData& sheet, const CellArea& area, bool typed, VARIANT& result);

// A block of `rows` × `columns` values given rows first, as ReadBlock gives cells' values.
HRESULT MakeValueBlock(int32_t rows, int32_t columns, const std::vector<xls::CellValue>& values, VARIANT& result);

// Whether the value holds an array, by value or through a reference.
bool HoldsArray(const VARIANT& value);
// The elements of an array of one or two dimensions, rows first, checked as a cell's values
// are; a 1-D array is one row.
HRESULT ReadArrayValues(const VARIANT& value, int32_t& rows, int32_t& columns, std::vector<xls::CellValue>& values,
                        std::u16string& problem);

// Every cell's formula in `style` as Range.Formula gives it. E_OUTOFMEMORY
// when the array cannot be made.
HRESULT ReadFormulaBlock(const Sheet& sheet, const CellArea& area, formula::ReferenceStyle style, VARIANT& result);

// Every cell of the area that holds a value or a formula is emptied; formats stay.
void EraseArea(Sheet& sheet, const CellArea& area);

// Writes `value` into the area: an array's element (r, c) goes to the
// area's cell (r, c), a 1-D array is one row, an array of one row or one
// column is repeated over the area, and the other cells the array does not
// reach get #N/A; any other value goes into every cell. A text beginning
// with "=" is a formula read in `style`: an array's in its own cell, a
// single one in the area's first cell and filled over the area, its
// relative references moving with each cell. Every value is checked first:
// on failure nothing is written and `problem` says why.
HRESULT WriteBlock(Sheet& sheet, const CellArea& area, const VARIANT& value, formula::ReferenceStyle style,
                   std::u16string& problem);

}  // namespace model
