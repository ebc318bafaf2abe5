// The functions of Excel 97 files by their numbers, as a FORMULA record's tokens call them:
// the engine's functions and the common ones it does not calculate, so that a formula read
// from a file keeps its text and is written back as it came.
#pragma once

#include <cstdint>
#include <string_view>

namespace formula {

struct FileFunction {
  std::uint16_t number;
  std::u16string_view name;
  int fixedArguments;  // the count a fixed-argument call takes; kVariableArguments when the call gives it
};
inline constexpr int kVariableArguments = -1;

// Null for a name or number the table lacks.
const FileFunction* FileFunctionNamed(std::u16string_view name);
const FileFunction* FileFunctionNumbered(std::uint16_t number);

}  // namespace formula
