// IF, AND, OR, NOT, IFERROR, the IS functions and TRUE() and FALSE().
#include "function_arguments.h"
#include "function_table.h"

namespace formula {
namespace {

using Arguments = std::span<const Expression>;

bool Given(Arguments arguments, std::size_t k) {
  return k < arguments.size() && arguments[k].kind != Expression::Kind::kMissing;
}

// Only the branch taken is calculated; a branch left out gives FALSE, one given empty 0.
Value If(Evaluator& evaluator, Arguments arguments) {
  Truth condition = TruthArgument(evaluator, arguments[0]);
  if (condition.error) return *condition.error;
  std::size_t branch = condition.value ? 1 : 2;
  if (branch >= arguments.size()) return branch == 1;
  if (!Given(arguments, branch)) return 0.0;
  return evaluator.Evaluate(arguments[branch]);
}

// Booleans and numbers of cells (texts and empty cells passed over), values given directly
// as truths; #VALUE! when nothing is left.
template <bool kAll>
Value Junction(Evaluator& evaluator, Arguments arguments) {
  bool result = kAll, any = false;
  for (const Expression& argument : arguments) {
    Value value = evaluator.Evaluate(argument);
    if (const auto* reference = std::get_if<CellsReference>(&value)) {
      std::optional<xls::CellError> error;
      evaluator.ForEachCell(*reference, [&](const SheetArea&, int, int, const Value& cell) {
        if (auto cellError = ErrorIn(cell)) {
          error = cellError;
          return false;
        }
        if (std::holds_alternative<std::u16string>(cell)) return true;
        bool truth = ToTruth(cell).value;
        result = kAll ? result && truth : result || truth;
        any = true;
        return true;
      });
      if (error) return *error;
      continue;
    }
    Truth truth = ToTruth(value);
    if (truth.error) return *truth.error;
    result = kAll ? result && truth.value : result || truth.value;
    any = true;
  }
  if (!any) return xls::CellError::kValue;
  return result;
}

Value Not(Evaluator& evaluator, Arguments arguments) {
  Truth truth = TruthArgument(evaluator, arguments[0]);
  if (truth.error) return *truth.error;
  return !truth.value;
}

Value IfError(Evaluator& evaluator, Arguments arguments) {
  Value value = evaluator.Scalar(arguments[0]);
  if (!std::holds_alternative<xls::CellError>(value)) return value;
  if (!Given(arguments, 1)) return 0.0;
  return evaluator.Evaluate(arguments[1]);
}

template <class Test>
Value Is(Evaluator& evaluator, Arguments arguments) {
  return Test{}(evaluator.Scalar(arguments[0]));
}

struct Blank {
  bool operator()(const Value& v) const { return std::holds_alternative<std::monostate>(v); }
};
struct IsNumber {
  bool operator()(const Value& v) const { return std::holds_alternative<double>(v); }
};
struct IsText {
  bool operator()(const Value& v) const { return std::holds_alternative<std::u16string>(v); }
};
struct IsError {
  bool operator()(const Value& v) const { return std::holds_alternative<xls::CellError>(v); }
};

// ISBLANK is TRUE only for an empty cell; a value left out is no cell.
Value IsBlankCell(Evaluator& evaluator, Arguments arguments) {
  if (!Given(arguments, 0)) return false;
  return Is<Blank>(evaluator, arguments);
}

// TRUE() and FALSE(), as some writers write the constants.
template <bool kTruth>
Value Constant(Evaluator&, Arguments) {
  return kTruth;
}

constexpr int kMany = 255;

constexpr FunctionInfo kFunctions[] = {
    {u"IF", 1, 3, If},
    {u"AND", 1, kMany, Junction<true>},
    {u"OR", 1, kMany, Junction<false>},
    {u"NOT", 1, 1, Not},
    {u"IFERROR", 2, 2, IfError},
    {u"ISBLANK", 1, 1, IsBlankCell},
    {u"ISNUMBER", 1, 1, Is<IsNumber>},
    {u"ISTEXT", 1, 1, Is<IsText>},
    {u"ISERROR", 1, 1, Is<IsError>},
    {u"TRUE", 0, 0, Constant<true>},
    {u"FALSE", 0, 0, Constant<false>},
};

}  // namespace

std::span<const FunctionInfo> LogicalFunctions() { return kFunctions; }

}  // namespace formula
