#include "celltext/number_format_kind.h"

namespace celltext {
namespace {

bool IsCurrencySign(char16_t unit) { return unit == u'$' || unit == u'\u20AC' || unit == u'\u00A3' || unit == u'\u00A5'; }

bool IsDateCode(char16_t unit) {
  switch (unit) {
    case u'd': case u'D': case u'm': case u'M': case u'y': case u'Y':
    case u'h': case u'H': case u's': case u'S': return true;
    default: return false;
  }
}

}  // namespace

NumberKind NumberKindOf(std::u16string_view code) {
  if (code == u"General") return NumberKind::kPlain;
  bool date = false, currency = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    char16_t unit = code[i];
    if (unit == u'"') {
      std::size_t end = code.find(u'"', i + 1);
      std::u16string_view quoted = code.substr(i + 1, end == std::u16string_view::npos ? std::u16string_view::npos : end - i - 1);
      for (char16_t inside : quoted) currency = currency || IsCurrencySign(inside);
      if (end == std::u16string_view::npos) break;
      i = end;
    } else if (unit == u'\\' || unit == u'_' || unit == u'*') {
      // An escaped character, a space as wide as one, or one repeated to fill the cell.
      if (i + 1 < code.size()) currency = currency || IsCurrencySign(code[++i]);
    } else if (unit == u'[') {
      std::size_t end = code.find(u']', i);
      std::u16string_view tag = code.substr(i + 1, end == std::u16string_view::npos ? std::u16string_view::npos : end - i - 1);
      if (tag.size() > 1 && tag[0] == u'$' && tag[1] != u'-') currency = true;  // [$-409] is a locale alone
      if (!tag.empty() && IsDateCode(tag[0]) && tag.find_first_not_of(tag[0]) == std::u16string_view::npos) date = true;
      if (end == std::u16string_view::npos) break;
      i = end;
    } else if (IsDateCode(unit)) {
      date = true;
    } else if (IsCurrencySign(unit)) {
      currency = true;
    }
  }
  if (date) return NumberKind::kDate;
  return currency ? NumberKind::kCurrency : NumberKind::kPlain;
}

}  // namespace celltext
