// The criteria of COUNTIF and SUMIF: 5, ">5", "<>done", "a*", "" — a value,
// optionally after a comparison, that each cell is tested against.
#pragma once

#include "formula/value.h"

namespace formula {

class Criterion {
 public:
  explicit Criterion(const Value& given);
  bool Matches(const Value& cell) const;

 private:
  enum class Test { kEqual, kNotEqual, kLess, kGreater, kLessEqual, kGreaterEqual };
  Test test_ = Test::kEqual;
  Value operand_;
};

// Whether `text` matches `pattern`, ignoring case, where * stands for any run of characters, ?
// for one, and ~ takes the next character as it is.
bool WildcardMatch(std::u16string_view pattern, std::u16string_view text);

}  // namespace formula
