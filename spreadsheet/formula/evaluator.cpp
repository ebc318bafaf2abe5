/*
 * Calculates an expression tree by recursion, each node giving a Value; an error is a Value too
 * and is handed up as the result. Evaluate leaves a reference as a list of areas, and Scalar or
 * Dereference turns it into the value of one cell. Operation keeps references whole for
 * intersection and union and reads scalars for the other operators. Call passes the operands
 * unevaluated along with this evaluator, so a function comes back here for the arguments it wants.
 * Relative references and one-cell reads from a range both depend on place_.
 */
#include "evaluator.h"

#include <algorithm>
#include <cmath>

#include "coercion.h"
#include "function_table.h"

namespace formula {
namespace {

std::optional<xls::CellError> ErrorOf(const Value& value) {
  if (const auto* error = std::get_if<xls::CellError>(&value)) return *error;
  return std::nullopt;
}

Value Arithmetic(Operator op, double a, double b) {
  switch (op) {
    case Operator::kAdd: return NumberResult(a + b);
    case Operator::kSubtract: return NumberResult(a - b);
    case Operator::kMultiply: return NumberResult(a * b);
    case Operator::kDivide:
      // The test holds for -0.0 as well, so a zero divisor of either sign gives #DIV/0! and no
      // infinity.
      if (b == 0) return xls::CellError::kDiv0;
      return NumberResult(a / b);
    default: return PowerResult(a, b);  // kPower
  }
}

// `order` is the outcome of Compare: negative, zero or positive for left below, equal to or above
// right.
bool Comparison(Operator op, int order) {
  switch (op) {
    case Operator::kEqual: return order == 0;
    case Operator::kNotEqual: return order != 0;
    case Operator::kLess: return order < 0;
    case Operator::kGreater: return order > 0;
    case Operator::kLessEqual: return order <= 0;
    default: return order >= 0;  // kGreaterEqual
  }
}

// Pairs each left area with each right one: A1:C3 and B2:D5 share rows 1 to 2 and columns 1 to 2,
// zero-based, which is B2:C3. Overlapping areas on one side can give the same cells twice.
Value Intersection(const CellsReference& left, const CellsReference& right) {
  CellsReference common;
  for (const SheetArea& a : left.areas) {
    for (const SheetArea& b : right.areas) {
      if (a.sheet != b.sheet) continue;
      SheetArea both{a.sheet, std::max(a.firstRow, b.firstRow), std::max(a.firstColumn, b.firstColumn),
                     std::min(a.lastRow, b.lastRow), std::min(a.lastColumn, b.lastColumn)};
      // Areas that do not meet end up with a first row or column past the last, and are dropped.
      if (both.firstRow <= both.lastRow && both.firstColumn <= both.lastColumn) common.areas.push_back(both);
    }
  }
  if (common.areas.empty()) return xls::CellError::kNull;
  return common;
}

}  // namespace

Value Evaluator::Evaluate(const Expression& e) {
  switch (e.kind) {
    case Expression::Kind::kNumber: return e.number;
    case Expression::Kind::kText: return e.text;
    case Expression::Kind::kBoolean: return e.boolean;
    case Expression::Kind::kError: return e.error;
    case Expression::Kind::kReference: return Reference(e.reference);
    case Expression::Kind::kName: return xls::CellError::kName;
    case Expression::Kind::kFunction: return Call(e);
    case Expression::Kind::kOperator: return Operation(e);
    case Expression::Kind::kParentheses: return Evaluate(e.operands[0]);
    case Expression::Kind::kMissing: return std::monostate{};
  }
  return xls::CellError::kValue;
}

// Relative coordinates are counted from `place`: a row of -2 in a formula on row 4 is row 2. A
// one-cell reference takes the same path, so its last coordinates must be filled in as well as its
// first.
std::optional<SheetArea> AreaOf(const AreaReference& reference, const SheetLookup& sheets, const Place& place) {
  if (reference.sheetDeleted) return std::nullopt;
  const xls::SheetData* sheet = reference.sheet ? sheets.FindSheet(*reference.sheet) : place.sheet;
  if (sheet == nullptr) return std::nullopt;
  // Starting from the whole sheet gives whole rows their full width and whole columns their full
  // height, as the unused coordinates are not read below.
  SheetArea area{sheet, 0, 0, kSheetRows - 1, kSheetColumns - 1};
  if (reference.shape != AreaReference::Shape::kColumns) {
    area.firstRow = reference.firstRow.At(place.row);
    area.lastRow = reference.lastRow.At(place.row);
  }
  if (reference.shape != AreaReference::Shape::kRows) {
    area.firstColumn = reference.firstColumn.At(place.column);
    area.lastColumn = reference.lastColumn.At(place.column);
  }
  // A relative end can cross an absolute one as the formula's place changes. The swap has to come
  // before the bounds check, which looks for negatives in the first coordinates only: rows 3 to -1
  // become -1 to 3 and are refused.
  if (area.firstRow > area.lastRow) std::swap(area.firstRow, area.lastRow);
  if (area.firstColumn > area.lastColumn) std::swap(area.firstColumn, area.lastColumn);
  if (area.firstRow < 0 || area.lastRow >= kSheetRows || area.firstColumn < 0 || area.lastColumn >= kSheetColumns)
    return std::nullopt;
  return area;
}

Value Evaluator::Reference(const AreaReference& reference) const {
  auto area = AreaOf(reference, sheets_, place_);
  if (!area) return xls::CellError::kRef;
  return CellsReference{{*area}};
}

// The place must lie on the sheet, since RefOf narrows the row to 16 bits and the column to 8, and
// column 256 would read column 0. A cell not stored gives an empty Value.
Value Evaluator::CellAt(const xls::SheetData* sheet, int row, int column) const {
  auto found = sheet->cells.find(RefOf(row, column));
  return found == sheet->cells.end() ? Value() : ValueOfCell(found->second);
}

Value Evaluator::Scalar(const Expression& e) {
  // One cell is read at once, without making a reference to it first.
  if (e.kind == Expression::Kind::kReference && e.reference.shape == AreaReference::Shape::kCell) {
    auto area = AreaOf(e.reference, sheets_, place_);
    if (!area) return xls::CellError::kRef;
    return CellAt(area->sheet, area->firstRow, area->firstColumn);
  }
  return Dereference(Evaluate(e));
}

// A range is read where the formula's own row or column crosses it: from row 4, zero-based, A1:A10
// gives A5, and from row 12 #VALUE!. Only the numbers are compared, so this works for a range on
// another sheet too. A block of several rows and columns, or a union, gives #VALUE!.
Value Evaluator::Dereference(const Value& value) const {
  const auto* reference = std::get_if<CellsReference>(&value);
  if (reference == nullptr) return value;
  if (reference->areas.size() != 1) return xls::CellError::kValue;
  const SheetArea& area = reference->areas[0];
  int row = area.firstRow, column = area.firstColumn;
  if (area.Rows() > 1) {
    if (area.Columns() > 1 || place_.row < area.firstRow || place_.row > area.lastRow) return xls::CellError::kValue;
    row = place_.row;
  } else if (area.Columns() > 1) {
    if (place_.column < area.firstColumn || place_.column > area.lastColumn) return xls::CellError::kValue;
    column = place_.column;
  }
  return CellAt(area.sheet, row, column);
}

Value Evaluator::Operation(const Expression& e) {
  // These two need Evaluate, as Scalar would reduce each operand to a single cell's value.
  if (e.op == Operator::kIntersection || e.op == Operator::kUnion) {
    Value left = Evaluate(e.operands[0]), right = Evaluate(e.operands[1]);
    if (auto error = ErrorOf(left)) return *error;
    if (auto error = ErrorOf(right)) return *error;
    const auto* a = std::get_if<CellsReference>(&left);
    const auto* b = std::get_if<CellsReference>(&right);
    if (a == nullptr || b == nullptr) return xls::CellError::kValue;
    if (e.op == Operator::kIntersection) return Intersection(*a, *b);
    // Areas are joined in order and duplicates stay, so for (A1:A2,A2:A3) ForEachCell visits A2
    // twice.
    CellsReference joined = *a;
    joined.areas.insert(joined.areas.end(), b->areas.begin(), b->areas.end());
    return joined;
  }
  Value left = Scalar(e.operands[0]);
  if (e.operands.size() == 1) {
    // Unary plus comes before the conversion, so a text stays a text and an error passes through
    // unchanged.
    if (e.op == Operator::kPlus) return left;
    Number number = ToNumber(left);
    if (number.error) return *number.error;
    return NumberResult(e.op == Operator::kNegate ? -number.value : number.value / 100);
  }
  Value right = Scalar(e.operands[1]);
  // Both operands are calculated by now; when both are errors, the left one is the result.
  if (auto error = ErrorOf(left)) return *error;
  if (auto error = ErrorOf(right)) return *error;
  switch (e.op) {
    case Operator::kConcatenate: {
      Text a = ToText(left), b = ToText(right);
      // Checked before the joined text is built; a text of exactly kMaxTextUnits is still allowed.
      if (a.value.size() + b.value.size() > xls::kMaxTextUnits) return xls::CellError::kValue;
      return a.value + b.value;
    }
    case Operator::kEqual:
    case Operator::kNotEqual:
    case Operator::kLess:
    case Operator::kGreater:
    case Operator::kLessEqual:
    // The operands go to Compare unconverted, unlike those of arithmetic below.
    case Operator::kGreaterEqual: return Comparison(e.op, Compare(left, right));
    default: {
      Number a = ToNumber(left), b = ToNumber(right);
      if (a.error) return *a.error;
      if (b.error) return *b.error;
      return Arithmetic(e.op, a.value, b.value);
    }
  }
}

// The operand count is passed on as the tree has it, without a look at minArguments or
// maxArguments.
Value Evaluator::Call(const Expression& e) {
  const FunctionInfo* function = FindFunction(e.text);
  if (function == nullptr) return xls::CellError::kName;
  return function->calculate(*this, e.operands);
}

}  // namespace formula
