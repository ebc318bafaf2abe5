// What a number format shows a number as: a date or time, an amount of money, or a plain
// number. Range.Value gives a Date, a Currency or a Double by it.
#pragma once

#include <string_view>

namespace celltext {

enum class NumberKind { kPlain, kDate, kCurrency };

// A date or time has a day, month, year, hour or second code (d, m, y, h, s, in any case, or
// elapsed [h], [m], [s]) outside quoted text; an amount of money has a currency sign ($, €, £,
// ¥), quoted or not, or a locale's currency in [$...].
NumberKind NumberKindOf(std::u16string_view code);

}  // namespace celltext
