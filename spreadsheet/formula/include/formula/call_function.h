// One of the engine's functions called with values from outside any formula, as a script calls
// it: numbers, texts, booleans, errors, arguments left out, areas of cells of any sheet and
// arrays of values, which the functions read as they read cells.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "formula/value.h"
#include "xls/workbook_data.h"

namespace formula {

// A block of values, rows first.
struct ValueArray {
  int rows = 0, columns = 0;
  std::vector<xls::CellValue> values;
};

// A left-out argument is std::monostate.
using FunctionArgument = std::variant<std::monostate, xls::CellValue, SheetArea, ValueArray>;

// What the function gives: one value, or a block of values when it gives an area of several
// cells (INDEX of a whole row or column). An area of one cell gives that cell's value, an empty
// cell 0, as a formula would show it.
struct FunctionResult {
  int rows = 1, columns = 1;
  std::vector<xls::CellValue> values;
};

// `name` is a function's upper-case name, and `arguments` within the counts it takes. An array
// of more rows or columns than a sheet has gives #VALUE!.
FunctionResult CallFunction(std::u16string_view name, std::span<const FunctionArgument> arguments);

}  // namespace formula
