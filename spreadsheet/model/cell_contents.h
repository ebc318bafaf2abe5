// What a put gives a cell: a value, a text read as typed input ("3" a number,
// "50%" a number with a percent format), or a formula when the text begins
// with "=". Formulas are read before any cell changes, so a malformed one
// refuses the whole put; stored, they go into the workbook's calculation and
// their text beside the cell, whose value is their result. A cell formatted
// as text ("@") keeps a text as it is.
#pragma once

#include <optional>
#include <string>

#include "documents.h"
#include "formula/expression.h"
#include "formula/parse_formula.h"
#include "platform.h"

namespace model {

struct ApplicationContext;

struct CellContent {
  xls::CellValue value;  // for a formula: the value the cell keeps until it is calculated
  std::optional<formula::Formula> formula;
  std::u16string numberFormat = {};  // the format typed input implies, given to a cell whose format is General
};

// The content `value` gives the cell at (row, column), zero-based, whose number format is
// `cellFormat`; a formula is read in `style` from that cell. A malformed formula gives the
// application's error with `problem` saying why.
HRESULT ContentOf(const xls::CellValue& value, std::u16string_view cellFormat, formula::ReferenceStyle style, int row,
                  int column, CellContent& content, std::u16string& problem);

// Puts the content into the cell, replacing its value and any formula; an empty value
// clears the cell.
void StoreContent(Sheet& sheet, xls::CellRef cell, const CellContent& content);

// After the cells of a sheet changed: with automatic calculation every formula that depends
// on them is calculated; with manual calculation only the new formulas themselves.
void CalculateAfterChange(const ApplicationContext& application, Sheet& sheet);

// The formula text of the cell as Range.Formula gives it: the formula in `style`, or the
// cell's value as it would be typed ("" for an empty cell).
std::u16string FormulaText(const Sheet& sheet, xls::CellRef cell, formula::ReferenceStyle style);

}  // namespace model
