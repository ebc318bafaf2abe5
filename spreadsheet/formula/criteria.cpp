/*
 * Tests cell values against a criterion that is parsed once and then applied to any number of
 * cells. The constructor splits off a leading comparison and gives the rest the most specific kind
 * it reads as, and Matches chooses its rules by that kind. Text under equality goes through the
 * wildcard matcher; ordering tests go through Compare.
 */
#include "criteria.h"

#include "coercion.h"

namespace formula {

bool WildcardMatch(std::u16string_view patternGiven, std::u16string_view textGiven) {
  std::u16string pattern = FoldCase(patternGiven), text = FoldCase(textGiven);
  // Classic backtracking over the last star.
  std::size_t p = 0, t = 0, star = std::u16string::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      // Lets the star match nothing at first and remembers where to retry. Only the last star is
      // needed, since a longer match for an earlier one would just leave less text.
      star = p++;
      resume = t;
      continue;
    }
    if (p < pattern.size()) {
      // A tilde makes the next character literal, so "~*" matches a star; a tilde at the very end
      // stands for itself.
      bool escaped = pattern[p] == u'~' && p + 1 < pattern.size();
      char16_t want = escaped ? pattern[p + 1] : pattern[p];
      if ((!escaped && want == u'?') || want == text[t]) {
        p += escaped ? 2 : 1;
        ++t;
        continue;
      }
    }
    if (star == std::u16string::npos) return false;
    // Lets the star take one more character: "a*bc" on "abbc" fails at the second b, then retries
    // from there and matches.
    p = star + 1;
    t = ++resume;
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

Criterion::Criterion(const Value& given) {
  const auto* text = std::get_if<std::u16string>(&given);
  if (text == nullptr) {
    // A blank criterion becomes the number 0, so it matches cells holding 0 but not empty ones.
    operand_ = std::holds_alternative<std::monostate>(given) ? Value(0.0) : given;
    return;
  }
  // Two-character signs come first; otherwise "<>5" would be read as "<" followed by the text
  // ">5".
  static constexpr std::pair<std::u16string_view, Test> kPrefixes[] = {
      {u"<>", Test::kNotEqual}, {u"<=", Test::kLessEqual}, {u">=", Test::kGreaterEqual},
      {u"=", Test::kEqual},     {u"<", Test::kLess},       {u">", Test::kGreater}};
  std::u16string_view rest = *text;
  for (auto [prefix, test] : kPrefixes) {
    if (rest.starts_with(prefix)) {
      test_ = test;
      rest.remove_prefix(prefix.size());
      break;
    }
  }
  if (auto number = NumberOfText(rest)) {
    operand_ = *number;
  } else if (FoldCase(rest) == u"TRUE" || FoldCase(rest) == u"FALSE") {
    operand_ = FoldCase(rest) == u"TRUE";
  } else {
    operand_ = std::u16string(rest);
    for (const xls::CellErrorName& name : xls::kCellErrorNames)
      if (FoldCase(rest) == std::u16string(name.text.begin(), name.text.end())) operand_ = name.error;
  }
}

bool Criterion::Matches(const Value& cellGiven) const {
  Value cell = cellGiven;
  // A number criterion also matches a text that reads as that number.
  if (std::holds_alternative<double>(operand_) && test_ == Test::kEqual) {
    // Only equality converts the cell: the text "5" matches "=5", yet it also matches "<>5" and
    // fails ">4".
    if (const auto* text = std::get_if<std::u16string>(&cell))
      if (auto number = NumberOfText(*text)) cell = *number;
  }
  bool blank = std::holds_alternative<std::monostate>(cell);
  if (const auto* pattern = std::get_if<std::u16string>(&operand_)) {
    // "" and "=" match empty cells; "<>" matches every cell that is not empty.
    if (pattern->empty() && (test_ == Test::kEqual || test_ == Test::kNotEqual)) {
      bool empty = blank || (std::holds_alternative<std::u16string>(cell) && std::get<std::u16string>(cell).empty());
      return (test_ == Test::kEqual) == empty;
    }
    const auto* text = std::get_if<std::u16string>(&cell);
    if (test_ == Test::kEqual) return text != nullptr && WildcardMatch(*pattern, *text);
    if (test_ == Test::kNotEqual) return text == nullptr || !WildcardMatch(*pattern, *text);
    if (text == nullptr) return false;
  } else if (blank || cell.index() != operand_.index()) {
    // Values of different kinds are unequal but have no order, so an empty cell passes "<>5" and
    // fails "<5".
    return test_ == Test::kNotEqual;
  }
  if (const auto* error = std::get_if<xls::CellError>(&operand_)) {
    bool same = std::get<xls::CellError>(cell) == *error;
    // Errors can only be equal or different; an ordering test on one matches nothing.
    return test_ == Test::kEqual ? same : test_ == Test::kNotEqual && !same;
  }
  int order = Compare(cell, operand_);
  switch (test_) {
    case Test::kEqual: return order == 0;
    case Test::kNotEqual: return order != 0;
    case Test::kLess: return order < 0;
    case Test::kGreater: return order > 0;
    case Test::kLessEqual: return order <= 0;
    case Test::kGreaterEqual: return order >= 0;
  }
  return false;
}

}  // namespace formula
