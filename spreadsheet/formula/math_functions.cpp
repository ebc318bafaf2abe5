// ROUND and its kind, INT, ABS, MOD, SQRT, POWER and PI.
#include <cmath>
#include <numbers>

#include "function_arguments.h"
#include "function_table.h"

namespace formula {
namespace {

using Arguments = std::span<const Expression>;

// Up is away from zero and down is toward it, whatever the sign.
enum class Direction { kNearest, kUp, kDown };

template <Direction kDirection>
Value Round(Evaluator& evaluator, Arguments arguments) {
  Number value = NumberArgument(evaluator, arguments[0]);
  if (value.error) return *value.error;
  Number digits = NumberArgument(evaluator, arguments[1]);
  if (digits.error) return *digits.error;
  // A fraction in the digit count is cut off; a negative count rounds left of the point.
  double places = std::trunc(digits.value);
  if (kDirection == Direction::kNearest) return NumberResult(RoundDecimal(value.value, places));
  // Rounding works on the magnitude and the sign is put back after: ROUNDUP(-2.31, 1) takes 23.1
  // to 24 and gives -2.4, while ROUNDDOWN gives -2.3.
  double scaled = std::fabs(DecimalScaled(value.value, places));
  double rounded = kDirection == Direction::kUp ? std::ceil(scaled) : std::floor(scaled);
  return NumberResult(std::copysign(rounded, value.value) / std::pow(10.0, places));
}

// For functions of one number defined everywhere; SQRT has its own function because it must refuse
// negative numbers.
template <double (*kOperation)(double)>
Value Unary(Evaluator& evaluator, Arguments arguments) {
  Number value = NumberArgument(evaluator, arguments[0]);
  if (value.error) return *value.error;
  return NumberResult(kOperation(value.value));
}

// The std functions are overloaded, so these wrappers give Unary one plain double(double) to take
// as its template argument. INT goes down, not toward zero: INT(-2.5) is -3.
double Floor(double x) { return std::floor(x); }
double Absolute(double x) { return std::fabs(x); }

Value Sqrt(Evaluator& evaluator, Arguments arguments) {
  Number value = NumberArgument(evaluator, arguments[0]);
  if (value.error) return *value.error;
  // Tested first, since std::sqrt would give NaN here.
  if (value.value < 0) return xls::CellError::kNum;
  return NumberResult(std::sqrt(value.value));
}

// The remainder has the divisor's sign: MOD(-3, 2) is 1.
Value Mod(Evaluator& evaluator, Arguments arguments) {
  Number a = NumberArgument(evaluator, arguments[0]);
  if (a.error) return *a.error;
  Number b = NumberArgument(evaluator, arguments[1]);
  if (b.error) return *b.error;
  if (b.value == 0) return xls::CellError::kDiv0;
  // The floor makes the sign follow the divisor: MOD(3, -2) is 3 - (-2) * floor(-1.5) = 3 - 4 =
  // -1.
  return NumberResult(a.value - b.value * std::floor(a.value / b.value));
}

Value Power(Evaluator& evaluator, Arguments arguments) {
  // Arguments are read left to right, so when both hold errors the base's is returned.
  Number base = NumberArgument(evaluator, arguments[0]);
  if (base.error) return *base.error;
  Number exponent = NumberArgument(evaluator, arguments[1]);
  if (exponent.error) return *exponent.error;
  return PowerResult(base.value, exponent.value);
}

Value Pi(Evaluator&, Arguments) { return std::numbers::pi; }

// Each entry gives the fewest and the most arguments; ROUND and its kind therefore need their
// digit count written out.
constexpr FunctionInfo kFunctions[] = {
    {u"ROUND", 2, 2, Round<Direction::kNearest>},
    {u"ROUNDUP", 2, 2, Round<Direction::kUp>},
    {u"ROUNDDOWN", 2, 2, Round<Direction::kDown>},
    {u"INT", 1, 1, Unary<Floor>},
    {u"ABS", 1, 1, Unary<Absolute>},
    {u"MOD", 2, 2, Mod},
    {u"SQRT", 1, 1, Sqrt},
    {u"POWER", 2, 2, Power},
    {u"PI", 0, 0, Pi},
};

}  // namespace

std::span<const FunctionInfo> MathFunctions() { return kFunctions; }

}  // namespace formula
