// A formula as parsed: a tree of operands and operators that keeps what the
// application keeps of the typed text (the spaces before each token), so that
// it prints back as the application shows it. References are kept as the
// R1C1 style says them: an absolute row or column as its number, a relative
// one as its distance from the formula's own cell, so one formula serves every
// cell of a block.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "xls/cell_error.h"
#include "xls/sheet_limits.h"

namespace formula {

using xls::kSheetColumns;
using xls::kSheetRows;

// One row or column of a reference: zero-based when absolute, else the
// distance from the formula's cell.
struct Coordinate {
  int value = 0;
  bool absolute = false;

  int At(int host) const { return absolute ? value : host + value; }
  friend bool operator==(const Coordinate&, const Coordinate&) = default;
};

// A cell, a rectangle, whole rows ("1:3", first and last columns unused) or
// whole columns ("A:C", rows unused), on the formula's sheet or a named one.
struct AreaReference {
  enum class Shape : std::uint8_t { kCell, kArea, kRows, kColumns };
  Shape shape = Shape::kCell;
  std::optional<std::u16string> sheet;
  bool sheetDeleted = false;  // the sheet it named is gone: #REF!A1, which gives #REF!
  Coordinate firstRow, firstColumn, lastRow, lastColumn;
};

// The range operator ":" is no operator here: "A1:B2" is one reference, as in the file.
enum class Operator : std::uint8_t {
  kIntersection,  // space
  kUnion,         // ,
  kNegate,        // unary -
  kPlus,          // unary +
  kPercent,       // postfix %
  kPower,
  kMultiply,
  kDivide,
  kAdd,
  kSubtract,
  kConcatenate,
  kEqual,
  kNotEqual,
  kLess,
  kGreater,
  kLessEqual,
  kGreaterEqual,
};

struct Expression {
  enum class Kind : std::uint8_t {
    kNumber,
    kText,
    kBoolean,
    kError,
    kReference,
    kName,         // a name the workbook does not define: #NAME?
    kFunction,     // `name` upper-case, `operands` its arguments
    kOperator,     // `op` over one or two operands
    kParentheses,  // one operand
    kMissing,      // an argument left out: SUM(1,,2)
  };
  Kind kind = Kind::kMissing;
  double number = 0;
  bool boolean = false;
  xls::CellError error = xls::CellError::kNA;
  std::u16string text;  // a text, a name, a function's name
  AreaReference reference;
  Operator op = Operator::kAdd;
  std::vector<Expression> operands;
  // Spaces and line breaks typed before the first token, before the operator
  // of a binary operation, and before each ")" or ",".
  std::u16string space, operatorSpace, closingSpace;
  std::vector<std::u16string> separatorSpaces;
};

// A whole formula: "=" and the expression, and the spaces typed after it.
struct Formula {
  Expression body;
  std::u16string trailingSpace;
  bool volatileFunctions = false;  // NOW or TODAY: calculated on every calculation
};

}  // namespace formula
