// VLOOKUP, HLOOKUP, INDEX, MATCH, ROW, COLUMN, ROWS and COLUMNS.
#include <cmath>

#include "criteria.h"
#include "function_arguments.h"
#include "function_table.h"

namespace formula {
namespace {

using Arguments = std::span<const Expression>;

// An argument left empty between commas is not given either: INDEX(A1:C1,,2) passes three
// arguments but gives no row.
bool Given(Arguments arguments, std::size_t k) {
  return k < arguments.size() && arguments[k].kind != Expression::Kind::kMissing;
}

// The single area an argument refers to, or the error it gives instead.
std::optional<xls::CellError> AreaArgument(Evaluator& evaluator, const Expression& argument, SheetArea& area) {
  // Evaluate rather than Scalar, so that a reference stays one. A plain value and a union of
  // several areas both end as #VALUE!, which leaves callers a single rectangle.
  Value value = evaluator.Evaluate(argument);
  if (auto error = ErrorIn(value)) return error;
  const auto* reference = std::get_if<CellsReference>(&value);
  if (reference == nullptr || reference->areas.size() != 1) return xls::CellError::kValue;
  area = reference->areas[0];
  return std::nullopt;
}

// The same alternative of Value, with nothing converted: the number 1 differs from the text "1"
// and from TRUE.
bool SameKind(const Value& a, const Value& b) { return a.index() == b.index(); }

// The position (from 0) of `wanted` among `count` values: exactly (texts by wildcard), or the
// last of those not above it in a list sorted up (`order` 1) or not below it in one sorted
// down (-1), stopping at the first that passes it.
template <class At>
std::optional<int> Position(const Value& wanted, int count, int order, At at) {
  std::optional<int> found;
  for (int i = 0; i < count; ++i) {
    Value candidate = at(i);
    if (order == 0) {
      if (!SameKind(candidate, wanted)) continue;
      if (const auto* text = std::get_if<std::u16string>(&wanted)) {
        // The wanted text is the pattern; a * or ? in a listed cell is an ordinary character.
        if (WildcardMatch(*text, std::get<std::u16string>(candidate))) return i;
      } else if (Compare(candidate, wanted) == 0) {
        return i;
      }
      continue;
    }
    // Cells of another kind, such as a heading above numbers, are passed over without ending the
    // scan.
    if (!SameKind(candidate, wanted)) continue;
    int c = Compare(candidate, wanted);
    // Multiplying by `order` lets one test serve both directions. Wanted 25 in 10, 20, 30 with
    // order 1 stops at 30 and gives position 1; in 30, 20, 10 with order -1 it stops at 20 and
    // gives 0.
    if (c * order > 0) break;
    found = i;
    // Among equals a list sorted down gives the first and one sorted up the last: wanted 2 is at 1
    // in 3, 2, 2, 1 but at 2 in 1, 2, 2, 3.
    if (c == 0 && order < 0) break;
  }
  return found;
}

// The wanted value is sought along the table's first column (VLOOKUP) or first row (HLOOKUP);
// `line` counts across from there, 1 being the searched column or row itself.
template <bool kVertical>
Value Lookup(Evaluator& evaluator, Arguments arguments) {
  Value wanted = evaluator.Scalar(arguments[0]);
  if (auto error = ErrorIn(wanted)) return *error;
  SheetArea table;
  if (auto error = AreaArgument(evaluator, arguments[1], table)) return *error;
  Number index = NumberArgument(evaluator, arguments[2]);
  if (index.error) return *index.error;
  int line = static_cast<int>(std::trunc(index.value));
  if (line < 1) return xls::CellError::kValue;
  // Checked before the search, so an index past the table gives #REF! even when the wanted value
  // is absent.
  if (line > (kVertical ? table.Columns() : table.Rows())) return xls::CellError::kRef;
  bool sorted = true;
  if (Given(arguments, 3)) {
    Truth truth = TruthArgument(evaluator, arguments[3]);
    if (truth.error) return *truth.error;
    sorted = truth.value;
  }
  int count = kVertical ? table.Rows() : table.Columns();
  auto key = [&](int i) {
    return kVertical ? evaluator.CellAt(table.sheet, table.firstRow + i, table.firstColumn)
                     : evaluator.CellAt(table.sheet, table.firstRow, table.firstColumn + i);
  };
  auto position = Position(wanted, count, sorted ? 1 : 0, key);
  if (!position) return xls::CellError::kNA;
  Value found = kVertical ? evaluator.CellAt(table.sheet, table.firstRow + *position, table.firstColumn + line - 1)
                          : evaluator.CellAt(table.sheet, table.firstRow + line - 1, table.firstColumn + *position);
  // An empty cell found gives the number 0, not nothing.
  return std::holds_alternative<std::monostate>(found) ? Value(0.0) : found;
}

Value Match(Evaluator& evaluator, Arguments arguments) {
  Value wanted = evaluator.Scalar(arguments[0]);
  if (auto error = ErrorIn(wanted)) return *error;
  SheetArea list;
  if (auto error = AreaArgument(evaluator, arguments[1], list)) return *error;
  Number type = NumberArgumentOr(evaluator, arguments, 2, 1);
  if (type.error) return *type.error;
  if (list.Rows() > 1 && list.Columns() > 1) return xls::CellError::kNA;
  // A single cell counts as a row of one.
  bool down = list.Rows() > 1;
  // Only the sign of the type matters: 0.5 works as 1.
  int order = type.value > 0 ? 1 : type.value < 0 ? -1 : 0;
  auto at = [&](int i) {
    return down ? evaluator.CellAt(list.sheet, list.firstRow + i, list.firstColumn)
                : evaluator.CellAt(list.sheet, list.firstRow, list.firstColumn + i);
  };
  auto position = Position(wanted, down ? list.Rows() : list.Columns(), order, at);
  if (!position) return xls::CellError::kNA;
  return static_cast<double>(*position + 1);
}

// A reference to the cell (or with 0, the whole row or column) at the given place of the
// area; one index of a single row or column counts along it.
Value Index(Evaluator& evaluator, Arguments arguments) {
  SheetArea area;
  if (auto error = AreaArgument(evaluator, arguments[0], area)) return *error;
  Number rowGiven = NumberArgumentOr(evaluator, arguments, 1, 0);
  if (rowGiven.error) return *rowGiven.error;
  Number columnGiven = NumberArgumentOr(evaluator, arguments, 2, 0);
  if (columnGiven.error) return *columnGiven.error;
  int row = static_cast<int>(std::trunc(rowGiven.value)), column = static_cast<int>(std::trunc(columnGiven.value));
  // INDEX(A1:C1,2) arrives as row 2, column 0; swapped, it picks B1. This must precede the range
  // check, which would refuse row 2 of a single row.
  if (!Given(arguments, 2) && area.Rows() == 1 && area.Columns() > 1) std::swap(row, column);
  if (row < 0 || column < 0 || row > area.Rows() || column > area.Columns()) return xls::CellError::kRef;
  // Starting from the whole area, an index of 0 leaves its direction uncut: INDEX(A1:C3,2) gives
  // A2:C2.
  SheetArea picked = area;
  if (row > 0) picked.firstRow = picked.lastRow = area.firstRow + row - 1;
  if (column > 0) picked.firstColumn = picked.lastColumn = area.firstColumn + column - 1;
  return CellsReference{{picked}};
}

// ROW and COLUMN. The bool template argument sets this apart from the list search of the same
// name.
template <bool kRow>
Value Position(Evaluator& evaluator, Arguments arguments) {
  if (!Given(arguments, 0)) return static_cast<double>((kRow ? evaluator.Where().row : evaluator.Where().column) + 1);
  SheetArea area;
  if (auto error = AreaArgument(evaluator, arguments[0], area)) return *error;
  // A range gives its first row or column, counted from 1: ROW(B3:C9) is 3.
  return static_cast<double>((kRow ? area.firstRow : area.firstColumn) + 1);
}

template <bool kRows>
Value Extent(Evaluator& evaluator, Arguments arguments) {
  // AreaArgument would not do here: a plain value counts as one row and one column, and a union
  // gives #REF! instead of #VALUE!.
  Value value = evaluator.Evaluate(arguments[0]);
  if (auto error = ErrorIn(value)) return *error;
  const auto* reference = std::get_if<CellsReference>(&value);
  if (reference == nullptr) return 1.0;
  if (reference->areas.size() != 1) return xls::CellError::kRef;
  return static_cast<double>(kRows ? reference->areas[0].Rows() : reference->areas[0].Columns());
}

// The numbers are the fewest and the most arguments. The functions index required arguments
// unchecked and reach the optional ones through Given or NumberArgumentOr.
constexpr FunctionInfo kFunctions[] = {
    {u"VLOOKUP", 3, 4, Lookup<true>},
    {u"HLOOKUP", 3, 4, Lookup<false>},
    {u"INDEX", 2, 3, Index},
    {u"MATCH", 2, 3, Match},
    {u"ROW", 0, 1, Position<true>},
    {u"COLUMN", 0, 1, Position<false>},
    {u"ROWS", 1, 1, Extent<true>},
    {u"COLUMNS", 1, 1, Extent<false>},
};

}  // namespace

std::span<const FunctionInfo> LookupFunctions() { return kFunctions; }

}  // namespace formula
