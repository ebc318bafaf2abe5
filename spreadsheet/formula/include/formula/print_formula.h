// A formula as the application shows it: "=" and the typed spaces kept,
// function names and references in upper case, numbers in their shortest
// form, in A1 style for a given cell or in R1C1 style.
#pragma once

#include <string>

#include "formula/expression.h"
#include "formula/parse_formula.h"

namespace formula {

std::u16string PrintFormula(const Formula& formula, ReferenceStyle style, int hostRow, int hostColumn);

// "A", "Z", "AA", … for a zero-based column.
std::u16string ColumnLetters(int column);

}  // namespace formula
