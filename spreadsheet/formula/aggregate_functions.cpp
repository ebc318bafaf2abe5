// SUM and the other functions over many values: AVERAGE, MIN, MAX, PRODUCT,
// COUNT, COUNTA, COUNTBLANK, COUNTIF and SUMIF.
#include <algorithm>
#include <cmath>
#include <limits>

#include "criteria.h"
#include "function_arguments.h"
#include "function_table.h"

namespace formula {
namespace {

using Arguments = std::span<const Expression>;

// Starts at 0, which is also the result when the arguments hold no numbers. An error from
// ForEachNumber replaces the partial sum.
Value Sum(Evaluator& evaluator, Arguments arguments) {
  double sum = 0;
  if (auto error = ForEachNumber(evaluator, arguments, [&](double number) { sum += number; })) return *error;
  return NumberResult(sum);
}

Value Product(Evaluator& evaluator, Arguments arguments) {
  double product = 1;
  int count = 0;
  if (auto error = ForEachNumber(evaluator, arguments, [&](double number) { product *= number, ++count; })) return *error;
  // Without the count, arguments with no numbers would give the starting value 1 instead of 0.
  return NumberResult(count == 0 ? 0 : product);
}

Value Average(Evaluator& evaluator, Arguments arguments) {
  double sum = 0;
  int count = 0;
  if (auto error = ForEachNumber(evaluator, arguments, [&](double number) { sum += number, ++count; })) return *error;
  // No numbers at all gives #DIV/0! here, before the division is reached.
  if (count == 0) return xls::CellError::kDiv0;
  return NumberResult(sum / count);
}

// MIN and MAX in one body, with the direction fixed at compile time by kMaximum.
template <bool kMaximum>
Value Extreme(Evaluator& evaluator, Arguments arguments) {
  // Starts at the infinity that loses to every finite number, so the first one taken replaces it.
  double extreme = kMaximum ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  bool any = false;
  auto take = [&](double number) {
    extreme = kMaximum ? std::max(extreme, number) : std::min(extreme, number);
    any = true;
  };
  if (auto error = ForEachNumber(evaluator, arguments, take)) return *error;
  // Keeps the starting infinity from being returned when there were no numbers; the result is then
  // 0.
  return any ? extreme : 0.0;
}

// Numbers in cells, and values given directly that are or read as numbers; nothing else and
// no error counts.
Value Count(Evaluator& evaluator, Arguments arguments) {
  double count = 0;
  for (const Expression& argument : arguments) {
    Value value = evaluator.Evaluate(argument);
    if (const auto* reference = std::get_if<CellsReference>(&value)) {
      evaluator.ForEachCell(*reference, [&](const SheetArea&, int, int, const Value& cell) {
        // Adds 1 for a number and 0 for anything else, so a text such as "12" in a cell does not
        // count, though the same text given directly does.
        count += std::holds_alternative<double>(cell);
        return true;
      });
    } else if (!std::holds_alternative<xls::CellError>(value) && argument.kind != Expression::Kind::kMissing &&
               !ToNumber(value).error) {
      count += 1;
    }
  }
  return count;
}

// Every value that is not an empty cell, errors and empty texts included.
Value CountA(Evaluator& evaluator, Arguments arguments) {
  double count = 0;
  for (const Expression& argument : arguments) {
    Value value = evaluator.Evaluate(argument);
    if (const auto* reference = std::get_if<CellsReference>(&value)) {
      evaluator.ForEachCell(*reference, [&](const SheetArea&, int, int, const Value&) {
        ++count;
        return true;
      });
    } else if (argument.kind != Expression::Kind::kMissing) {
      count += 1;
    }
  }
  return count;
}

// Counts positions from the bounds of each area, whether or not a cell is stored there. Areas that
// overlap count their shared cells once per area.
double CellCount(const CellsReference& reference) {
  double cells = 0;
  for (const SheetArea& area : reference.areas) cells += static_cast<double>(area.Rows()) * area.Columns();
  return cells;
}

// Empty cells and cells whose text is empty.
Value CountBlank(Evaluator& evaluator, Arguments arguments) {
  Value value = evaluator.Evaluate(arguments[0]);
  if (auto error = ErrorIn(value)) return *error;
  const auto* reference = std::get_if<CellsReference>(&value);
  if (reference == nullptr) return xls::CellError::kValue;
  // Counts the cells that are not blank, to be taken from the total, so empty cells need no visit.
  // Of ten cells, three with numbers and one with an empty text, filled is 3 and the result 7.
  double filled = 0;
  evaluator.ForEachCell(*reference, [&](const SheetArea&, int, int, const Value& cell) {
    const auto* text = std::get_if<std::u16string>(&cell);
    // A cell without text, an error included, is filled; a text is filled only when it has
    // characters.
    filled += text == nullptr || !text->empty();
    return true;
  });
  return CellCount(*reference) - filled;
}

// The cells of the first argument that meet the criterion, each visited with its place;
// empty cells too when the criterion matches an empty cell.
template <class Visit>
std::optional<xls::CellError> ForEachMatch(Evaluator& evaluator, Arguments arguments, Visit visit) {
  // An error in the range, or a first argument that is no reference, ends the search before the
  // criterion is evaluated.
  Value range = evaluator.Evaluate(arguments[0]);
  if (auto error = ErrorIn(range)) return error;
  const auto* reference = std::get_if<CellsReference>(&range);
  if (reference == nullptr) return xls::CellError::kValue;
  Criterion criterion(evaluator.Scalar(arguments[1]));
  // Trying the criterion on an empty value picks the walk. If it fails, empty cells cannot match
  // and ForEachCell is enough; if it matches, every position in the areas has to be tested, as the
  // loops below do.
  if (!criterion.Matches(std::monostate{})) {
    evaluator.ForEachCell(*reference, [&](const SheetArea& area, int row, int column, const Value& cell) {
      if (criterion.Matches(cell)) visit(area, row, column);
      return true;
    });
    return std::nullopt;
  }
  // For A1:B3 this tests all six positions, row by row, even if only one cell is stored. The cost
  // grows with the size of the area, not with its contents.
  for (const SheetArea& area : reference->areas)
    for (int row = area.firstRow; row <= area.lastRow; ++row)
      for (int column = area.firstColumn; column <= area.lastColumn; ++column)
        if (criterion.Matches(evaluator.CellAt(area.sheet, row, column))) visit(area, row, column);
  return std::nullopt;
}

// Counts matches only, so an error in a cell matters just for whether the criterion matches it.
Value CountIf(Evaluator& evaluator, Arguments arguments) {
  double count = 0;
  if (auto error = ForEachMatch(evaluator, arguments, [&](const SheetArea&, int, int) { ++count; })) return *error;
  return count;
}

// The numbers beside the matching cells: in the third argument's area, which starts at its
// first cell and has the shape of the first argument, else in the matching cells themselves.
Value SumIf(Evaluator& evaluator, Arguments arguments) {
  // Stays empty when the third argument is absent or left blank, and add then reads the matching
  // cells themselves.
  std::optional<SheetArea> sumStart;
  if (arguments.size() > 2 && arguments[2].kind != Expression::Kind::kMissing) {
    Value sumRange = evaluator.Evaluate(arguments[2]);
    if (auto error = ErrorIn(sumRange)) return *error;
    const auto* reference = std::get_if<CellsReference>(&sumRange);
    // The target has to be a single area, since its first cell is the one anchor for all offsets;
    // its own size is not used.
    if (reference == nullptr || reference->areas.size() != 1) return xls::CellError::kValue;
    sumStart = reference->areas[0];
  }
  double sum = 0;
  std::optional<xls::CellError> cellError;
  auto add = [&](const SheetArea& area, int row, int column) {
    const xls::SheetData* sheet = area.sheet;
    if (sumStart) {
      sheet = sumStart->sheet;
      // Keeps the match's offset from the start of its area. With A2:A5 tested and C10 as the
      // start, a match in A4 lies two rows down and reads C12.
      row = sumStart->firstRow + row - area.firstRow;
      column = sumStart->firstColumn + column - area.firstColumn;
      // The shifted place can fall past the edge of the sheet even though the match did not; such
      // a place adds nothing.
      if (row >= kSheetRows || column >= kSheetColumns) return;
    }
    Value cell = evaluator.CellAt(sheet, row, column);
    // Only the first error is remembered and the walk goes on. Texts, booleans and empty cells add
    // nothing to the sum.
    if (auto error = ErrorIn(cell); error && !cellError) cellError = error;
    if (const double* number = std::get_if<double>(&cell)) sum += *number;
  };
  if (auto error = ForEachMatch(evaluator, arguments, add)) return *error;
  // Comes after the check on ForEachMatch, so an error in the range argument wins over one found
  // in a summed cell.
  if (cellError) return *cellError;
  return NumberResult(sum);
}

constexpr int kMany = 255;

// Each row gives the name, the least and greatest number of arguments, and the function.
// CountBlank reads arguments[0] and ForEachMatch also arguments[1] without checking the size, so
// they rely on these minimums.
constexpr FunctionInfo kFunctions[] = {
    {u"SUM", 1, kMany, Sum},
    {u"AVERAGE", 1, kMany, Average},
    {u"MIN", 1, kMany, Extreme<false>},
    {u"MAX", 1, kMany, Extreme<true>},
    {u"PRODUCT", 1, kMany, Product},
    {u"COUNT", 1, kMany, Count},
    {u"COUNTA", 1, kMany, CountA},
    {u"COUNTBLANK", 1, 1, CountBlank},
    {u"COUNTIF", 2, 2, CountIf},
    {u"SUMIF", 2, 3, SumIf},
};

}  // namespace

std::span<const FunctionInfo> AggregateFunctions() { return kFunctions; }

}  // namespace formula
