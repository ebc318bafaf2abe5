// How the application turns one kind of value into another where an operator
// or a function needs it, and how it orders values of different kinds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "formula/text_matching.h"
#include "formula/value.h"

namespace formula {

// A number or the error that stands for its absence.
struct Number {
  double value = 0;
  std::optional<xls::CellError> error;
};
struct Text {
  std::u16string value;
  std::optional<xls::CellError> error;
};
struct Truth {
  bool value = false;
  std::optional<xls::CellError> error;
};

// Nothing is 0, FALSE and TRUE are 0 and 1, a text must read as a number
// ("12", " 1.5e3 ", "-4", "50%"), else #VALUE!.
Number ToNumber(const Value& value);
// A number as the General format writes it with 15 significant digits.
Text ToText(const Value& value);
// Nothing is FALSE, a number is TRUE unless 0, a text must be "TRUE" or "FALSE".
Truth ToTruth(const Value& value);

std::optional<double> NumberOfText(std::u16string_view text);
std::u16string NumberText(double value);

// The order of the comparison operators: numbers before texts before booleans, texts
// ignoring case, nothing counting as 0, "" or FALSE beside the other operand.
int Compare(const Value& left, const Value& right);


// The number rounded half away from zero to `digits` decimal places (negative: tens,
// hundreds, …), judged by its 15 significant digits, as the application rounds: 2.675 gives
// 2.68. DecimalScaled is the number times 10^digits cut to those digits.
double DecimalScaled(double value, double digits);
double RoundDecimal(double value, double digits);

// a^b, with the application's errors: 0^0 is #NUM!, 0 to a negative power #DIV/0!.
Value PowerResult(double base, double exponent);

// A finite result or #NUM!.
Value NumberResult(double value);

}  // namespace formula
