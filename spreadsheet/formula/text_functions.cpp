// LEN, LEFT, RIGHT, MID, UPPER, LOWER, TRIM, CONCATENATE, TEXT, VALUE, FIND,
// SEARCH, SUBSTITUTE and REPT. Positions count UTF-16 units from 1.
#include <cmath>

#include "celltext/number_format.h"
#include "criteria.h"
#include "function_arguments.h"
#include "function_table.h"

namespace formula {
namespace {

using Arguments = std::span<const Expression>;

Value Len(Evaluator& evaluator, Arguments arguments) {
  Text text = TextArgument(evaluator, arguments[0]);
  if (text.error) return *text.error;
  // A character beyond U+FFFF takes two units and so counts as two.
  return static_cast<double>(text.value.size());
}

// A count of characters: at least 0, cut to a whole number.
std::optional<xls::CellError> ReadCount(Evaluator& evaluator, Arguments arguments, std::size_t k, double fallback,
                                        double least, std::size_t& count) {
  // The fallback serves when argument k is not given. The minimum is compared before the fraction
  // is cut, so with a minimum of 1, 1.9 counts as 1 and 0.9 is an error.
  Number number = NumberArgumentOr(evaluator, arguments, k, fallback);
  if (number.error) return number.error;
  if (number.value < least) return xls::CellError::kValue;
  // Capped before the conversion, because turning a double too large for size_t into one is
  // undefined.
  count = static_cast<std::size_t>(std::min(std::trunc(number.value), 1e9));
  return std::nullopt;
}

template <bool kFromLeft>
Value Side(Evaluator& evaluator, Arguments arguments) {
  Text text = TextArgument(evaluator, arguments[0]);
  if (text.error) return *text.error;
  std::size_t count = 0;
  if (auto error = ReadCount(evaluator, arguments, 1, 1, 0, count)) return *error;
  // Asking for more than there is gives the whole text. The limit also keeps the subtraction for
  // RIGHT from wrapping below zero.
  count = std::min(count, text.value.size());
  return kFromLeft ? text.value.substr(0, count) : text.value.substr(text.value.size() - count);
}

Value Mid(Evaluator& evaluator, Arguments arguments) {
  Text text = TextArgument(evaluator, arguments[0]);
  if (text.error) return *text.error;
  std::size_t start = 0, count = 0;
  if (auto error = ReadCount(evaluator, arguments, 1, 1, 1, start)) return *error;
  if (auto error = ReadCount(evaluator, arguments, 2, 0, 0, count)) return *error;
  // A start past the end gives an empty text, not an error, and substr would throw for a start far
  // enough out. It shortens the count by itself: MID("abcd",2,9) is "bcd".
  if (start > text.value.size()) return std::u16string();
  return text.value.substr(start - 1, count);
}

template <bool kUpper>
Value ChangeCase(Evaluator& evaluator, Arguments arguments) {
  Text text = TextArgument(evaluator, arguments[0]);
  if (text.error) return *text.error;
  // UPPER is whatever FoldCase gives, so a change to that folding changes this function too.
  if (kUpper) return FoldCase(text.value);
  for (char16_t& c : text.value) {
    // Covers ASCII and the Latin-1 capitals, whose small letters lie 0x20 higher. 0xD7 in their
    // midst is the multiplication sign and has no case; other letters stay as they are.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 0x20;
  }
  return text.value;
}

// Spaces at either end go, and runs of spaces inside become one.
Value Trim(Evaluator& evaluator, Arguments arguments) {
  Text text = TextArgument(evaluator, arguments[0]);
  if (text.error) return *text.error;
  std::u16string trimmed;
  for (char16_t c : text.value) {
    // A space is dropped when nothing has been kept yet or the last character kept is a space, so
    // at most one is left at the end to remove. Tabs and no-break spaces are not touched.
    if (c == u' ' && (trimmed.empty() || trimmed.back() == u' ')) continue;
    trimmed += c;
  }
  if (!trimmed.empty() && trimmed.back() == u' ') trimmed.pop_back();
  return trimmed;
}

Value Concatenate(Evaluator& evaluator, Arguments arguments) {
  std::u16string joined;
  for (const Expression& argument : arguments) {
    Text text = TextArgument(evaluator, argument);
    if (text.error) return *text.error;
    joined += text.value;
    // Checked after each argument, so the joining stops as soon as the limit is passed.
    if (joined.size() > xls::kMaxTextUnits) return xls::CellError::kValue;
  }
  return joined;
}

Value TextOf(Evaluator& evaluator, Arguments arguments) {
  Value value = evaluator.Scalar(arguments[0]);
  // An error in the value is returned before the format is looked at, so it wins over an error
  // there.
  if (auto error = ErrorIn(value)) return *error;
  Text format = TextArgument(evaluator, arguments[1]);
  if (format.error) return *format.error;
  Number number = ToNumber(value);
  // A text that is no number is shown as it is.
  if (number.error) return ToText(value).value;
  // A date before 1900 or after 9999 has no text.
  celltext::FormattedText shown = celltext::FormatNumber(number.value, format.value);
  if (!shown.showable) return xls::CellError::kValue;
  return shown.text;
}

Value ValueOf(Evaluator& evaluator, Arguments arguments) {
  Value value = evaluator.Scalar(arguments[0]);
  if (auto error = ErrorIn(value)) return *error;
  // Text that does not read as a number gives #VALUE!; for other values the error of ToNumber is
  // passed on.
  if (const auto* text = std::get_if<std::u16string>(&value)) {
    auto number = NumberOfText(*text);
    if (!number) return xls::CellError::kValue;
    return *number;
  }
  Number number = ToNumber(value);
  if (number.error) return *number.error;
  return number.value;
}

// FIND is exact; SEARCH ignores case and takes wildcards.
template <bool kSearch>
Value Find(Evaluator& evaluator, Arguments arguments) {
  Text wanted = TextArgument(evaluator, arguments[0]);
  if (wanted.error) return *wanted.error;
  Text within = TextArgument(evaluator, arguments[1]);
  if (within.error) return *within.error;
  std::size_t start = 0;
  if (auto error = ReadCount(evaluator, arguments, 2, 1, 1, start)) return *error;
  // An empty text is also found just behind the last character: FIND("","abc",4) is 4, while a
  // non-empty text cannot start there.
  if (start > within.value.size() + (wanted.value.empty() ? 1 : 0)) return xls::CellError::kValue;
  if (!kSearch) {
    std::size_t at = within.value.find(wanted.value, start - 1);
    if (at == std::u16string::npos) return xls::CellError::kValue;
    return static_cast<double>(at + 1);
  }
  // The first place from which the pattern matches a prefix of the rest.
  std::u16string pattern = wanted.value + u"*";
  // The end itself is tried too, where the rest is empty and a pattern such as "*" still matches.
  // SEARCH("c?","abcd") first matches at index 2 and gives 3.
  for (std::size_t at = start - 1; at <= within.value.size(); ++at) {
    if (WildcardMatch(pattern, std::u16string_view(within.value).substr(at))) return static_cast<double>(at + 1);
  }
  return xls::CellError::kValue;
}

Value Substitute(Evaluator& evaluator, Arguments arguments) {
  Text text = TextArgument(evaluator, arguments[0]);
  if (text.error) return *text.error;
  Text old = TextArgument(evaluator, arguments[1]);
  if (old.error) return *old.error;
  Text replacement = TextArgument(evaluator, arguments[2]);
  if (replacement.error) return *replacement.error;
  std::size_t instance = 0;  // 0: every one
  // The argument must be present before it is read, since the fallback of 0 would fail the minimum
  // of 1.
  if (arguments.size() > 3)
    if (auto error = ReadCount(evaluator, arguments, 3, 0, 1, instance)) return *error;
  // An empty text would be found again at the same place without end in the loop below.
  if (old.value.empty()) return text.value;
  std::u16string result;
  std::size_t from = 0, seen = 0;
  // The search goes on behind each match, so matches do not overlap: replacing "aa" in "aaa" by
  // "b" gives "ba".
  for (std::size_t at; (at = text.value.find(old.value, from)) != std::u16string::npos; from = at + old.value.size()) {
    ++seen;
    result.append(text.value, from, at - from);
    // Matches other than the chosen one are copied back unchanged: SUBSTITUTE("a-b-c","-","+",2)
    // is "a-b+c".
    result += instance == 0 || seen == instance ? replacement.value : old.value;
  }
  result.append(text.value, from);
  if (result.size() > xls::kMaxTextUnits) return xls::CellError::kValue;
  return result;
}

Value Rept(Evaluator& evaluator, Arguments arguments) {
  Text text = TextArgument(evaluator, arguments[0]);
  if (text.error) return *text.error;
  std::size_t times = 0;
  if (auto error = ReadCount(evaluator, arguments, 1, 0, 0, times)) return *error;
  // Dividing the limit avoids a product that could overflow, and the test for empty text avoids
  // dividing by zero.
  if (!text.value.empty() && times > xls::kMaxTextUnits / text.value.size()) return xls::CellError::kValue;
  std::u16string repeated;
  for (std::size_t i = 0; i < times; ++i) repeated += text.value;
  return repeated;
}

constexpr int kMany = 255;

// Each row gives the name, the fewest and most arguments, and the function. Names are in capitals
// because the parser looks them up so. It also enforces the counts, which is why the functions
// read their required arguments without checking that they exist.
constexpr FunctionInfo kFunctions[] = {
    {u"LEN", 1, 1, Len},
    {u"LEFT", 1, 2, Side<true>},
    {u"RIGHT", 1, 2, Side<false>},
    {u"MID", 3, 3, Mid},
    {u"UPPER", 1, 1, ChangeCase<true>},
    {u"LOWER", 1, 1, ChangeCase<false>},
    {u"TRIM", 1, 1, Trim},
    {u"CONCATENATE", 1, kMany, Concatenate},
    {u"TEXT", 2, 2, TextOf},
    {u"VALUE", 1, 1, ValueOf},
    {u"FIND", 2, 3, Find<false>},
    {u"SEARCH", 2, 3, Find<true>},
    {u"SUBSTITUTE", 3, 4, Substitute},
    {u"REPT", 2, 2, Rept},
};

}  // namespace

// The span points into a static table, so it stays valid for the whole run.
std::span<const FunctionInfo> TextFunctions() { return kFunctions; }

}  // namespace formula
