// Which number formats make a number a date, an amount of money or a plain number.
#include "celltext/number_format_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace celltext {
namespace {

TEST(NumberFormatKind, DatesCurrencyAndPlainNumbers) {
  using K = NumberKind;
  const std::pair<std::u16string_view, NumberKind> cases[] = {
      {u"General", K::kPlain},
      {u"0.00", K::kPlain},
      {u"#,##0", K::kPlain},
      {u"0.00E+00", K::kPlain},
      {u"0%", K::kPlain},
      {u"@", K::kPlain},
      {u"[Red]0.00", K::kPlain},
      {u"0.0 \"days\"", K::kPlain},         // quoted letters are no date codes
      {u"0\\d", K::kPlain},                 // nor an escaped one
      {u"m/d/yyyy", K::kDate},
      {u"d-mmm-yy", K::kDate},
      {u"h:mm AM/PM", K::kDate},
      {u"[h]:mm:ss", K::kDate},
      {u"mm:ss.0", K::kDate},
      {u"[$-409]mmmm d, yyyy", K::kDate},   // a locale tag is no currency
      {u"\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)", K::kCurrency},
      {u"$#,##0", K::kCurrency},
      {u"#,##0.00 \u20AC", K::kCurrency},
      {u"\\\u00A3#,##0", K::kCurrency},
      {u"[$\u20AC-407] #,##0.00", K::kCurrency},
      {u"_(\"$\"* #,##0_)", K::kCurrency},
  };
  for (const auto& [code, kind] : cases) {
    EXPECT_EQ(NumberKindOf(code), kind) << std::string(code.begin(), code.end());
  }
}

}  // namespace
}  // namespace celltext
