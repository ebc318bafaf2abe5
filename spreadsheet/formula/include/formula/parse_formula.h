// Reading a formula the way the application reads what is typed into a cell.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "formula/expression.h"

namespace formula {

enum class ReferenceStyle { kA1, kR1C1 };

struct ParseResult {
  std::optional<Formula> formula;
  std::u16string problem;  // why there is none: "The formula contains an error: …"
};

// `text` begins with "="; `hostRow` and `hostColumn` (zero-based) are the
// formula's cell, from which A1 references without "$" are counted.
ParseResult ParseFormula(std::u16string_view text, ReferenceStyle style, int hostRow, int hostColumn);

// Whether a cell's text is a formula rather than a constant: it begins with "=".
inline bool IsFormulaText(std::u16string_view text) { return text.size() > 1 && text.front() == u'='; }

}  // namespace formula
