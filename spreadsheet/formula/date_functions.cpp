// DATE, YEAR, MONTH, DAY, NOW and TODAY over the application's serial numbers.
#include <cmath>

#include "date_serial.h"
#include "function_arguments.h"
#include "function_table.h"

namespace formula {
namespace {

using Arguments = std::span<const Expression>;

Value Date(Evaluator& evaluator, Arguments arguments) {
  double parts[3];
  for (int k = 0; k < 3; ++k) {
    Number number = NumberArgument(evaluator, arguments[k]);
    if (number.error) return *number.error;
    // Keeps the casts to int below within range; whether the date itself exists is left to
    // SerialOfDate.
    if (std::fabs(number.value) > 1e7) return xls::CellError::kNum;
    // Fractions are dropped toward zero, so month 2.9 counts as 2.
    parts[k] = std::trunc(number.value);
  }
  auto serial = SerialOfDate(static_cast<int>(parts[0]), static_cast<int>(parts[1]), static_cast<int>(parts[2]));
  if (!serial) return xls::CellError::kNum;
  return *serial;
}

enum class Part { kYear, kMonth, kDay };

template <Part kPart>
Value DatePart(Evaluator& evaluator, Arguments arguments) {
  Number serial = NumberArgument(evaluator, arguments[0]);
  if (serial.error) return *serial.error;
  // The upper bound is exclusive so that a time on the last day still counts: 2958465.75 is on 31
  // December 9999.
  if (serial.value < 0 || serial.value >= 2958466) return xls::CellError::kNum;
  CivilDate date = DateOfSerial(serial.value);
  return static_cast<double>(kPart == Part::kYear ? date.year : kPart == Part::kMonth ? date.month : date.day);
}

Value Now(Evaluator&, Arguments) { return SerialNow(); }
// Cuts off the time of day, leaving the whole serial number of the local date.
Value Today(Evaluator&, Arguments) { return std::floor(SerialNow()); }

// The handlers index their arguments without checking how many there are, so DATE must be called
// with three and the date parts with one.
constexpr FunctionInfo kFunctions[] = {
    {u"DATE", 3, 3, Date},
    {u"YEAR", 1, 1, DatePart<Part::kYear>},
    {u"MONTH", 1, 1, DatePart<Part::kMonth>},
    {u"DAY", 1, 1, DatePart<Part::kDay>},
    {u"NOW", 0, 0, Now, true},
    {u"TODAY", 0, 0, Today, true},
};

}  // namespace

std::span<const FunctionInfo> DateFunctions() { return kFunctions; }

}  // namespace formula
