/*
 * Sorts a format code into date, currency or plain from the sections ReadFormatCode finds in it,
 * with no number to format.
 */
#include "celltext/number_format_kind.h"

#include <algorithm>

#include "format_code.h"

namespace celltext {
namespace {

bool HasCurrencySign(const FormatSection& section) {
  if (section.namedCurrency) return true;
  return std::ranges::any_of(section.codes, [](const Code& code) {
    return code.kind == CodeKind::kLiteral &&
           code.text.find_first_of(u"$\u20AC\u00A3\u00A5") != std::u16string::npos;
  });
}

}  // namespace

NumberKind NumberKindOf(std::u16string_view code) {
  const std::vector<FormatSection> sections = ReadFormatCode(code);
  // Dates are asked for first, so a date code with a dollar literal in it still counts as a date.
  if (std::ranges::any_of(sections, &FormatSection::IsDate)) return NumberKind::kDate;
  if (std::ranges::any_of(sections, HasCurrencySign)) return NumberKind::kCurrency;
  return NumberKind::kPlain;
}

}  // namespace celltext
