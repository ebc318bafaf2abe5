// The criteria of COUNTIF and SUMIF: 5, ">5", "<>done", "a*", "" — a value,
// optionally after a comparison, that each cell is tested against.
#pragma once

#include "formula/text_matching.h"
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

}  // namespace formula
