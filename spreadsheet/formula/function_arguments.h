// Reading the arguments of a function as the application does: a scalar
// argument converted to the kind the function needs, a reference read cell
// by cell.
#pragma once

#include <optional>
#include <span>

#include "coercion.h"
#include "evaluator.h"

namespace formula {

inline Number NumberArgument(Evaluator& evaluator, const Expression& argument) {
  return ToNumber(evaluator.Scalar(argument));
}
inline Text TextArgument(Evaluator& evaluator, const Expression& argument) {
  return ToText(evaluator.Scalar(argument));
}
inline Truth TruthArgument(Evaluator& evaluator, const Expression& argument) {
  return ToTruth(evaluator.Scalar(argument));
}
// An optional argument: `fallback` when it is left out.
inline Number NumberArgumentOr(Evaluator& evaluator, std::span<const Expression> arguments, std::size_t k,
                               double fallback) {
  if (k >= arguments.size() || arguments[k].kind == Expression::Kind::kMissing) return {fallback, {}};
  return NumberArgument(evaluator, arguments[k]);
}

// The numbers of SUM and its kind: a reference gives the numbers of its cells and their
// first error, passing over texts, booleans and empty cells; a value given directly counts
// as a number if it converts to one, else it is the error. Calls add(number) for each.
template <class Add>
std::optional<xls::CellError> ForEachNumber(Evaluator& evaluator, std::span<const Expression> arguments, Add add) {
  std::optional<xls::CellError> error;
  for (const Expression& argument : arguments) {
    Value value = evaluator.Evaluate(argument);
    if (const auto* reference = std::get_if<CellsReference>(&value)) {
      evaluator.ForEachCell(*reference, [&](const SheetArea&, int, int, const Value& cell) {
        if (const auto* cellError = std::get_if<xls::CellError>(&cell)) {
          error = *cellError;
          return false;
        }
        if (const double* number = std::get_if<double>(&cell)) add(*number);
        return true;
      });
      if (error) return error;
      continue;
    }
    Number number = ToNumber(value);
    if (number.error) return number.error;
    add(number.value);
  }
  return std::nullopt;
}

inline std::optional<xls::CellError> ErrorIn(const Value& value) {
  if (const auto* error = std::get_if<xls::CellError>(&value)) return *error;
  return std::nullopt;
}

}  // namespace formula
