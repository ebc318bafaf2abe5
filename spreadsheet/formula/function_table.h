// The functions formulas may call, by name: how many arguments each takes
// and how it is calculated.
#pragma once

#include <span>
#include <string_view>

#include "formula/expression.h"
#include "formula/value.h"

namespace formula {

class Evaluator;

using Calculate = Value (*)(Evaluator& evaluator, std::span<const Expression> arguments);

struct FunctionInfo {
  std::u16string_view name;
  int minArguments;
  int maxArguments;
  Calculate calculate;
  bool isVolatile = false;  // calculated again on every calculation
};

// The function of an upper-case name; null for a name no function has.
const FunctionInfo* FindFunction(std::u16string_view name);

// The groups of functions, each defined in a file of its own.
std::span<const FunctionInfo> AggregateFunctions();
std::span<const FunctionInfo> LogicalFunctions();
std::span<const FunctionInfo> MathFunctions();
std::span<const FunctionInfo> TextFunctions();
std::span<const FunctionInfo> DateFunctions();
std::span<const FunctionInfo> LookupFunctions();

}  // namespace formula
