// A number format code read into its sections and their codes: what each character of
// "#,##0.00_);[Red](#,##0.00)" or "[h]:mm:ss" stands for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xls/cell_format.h"

namespace celltext {

enum class CodeKind {
  kLiteral,       // text shown as it stands: quoted, after "\", or a character with no meaning
  kSpace,         // "_x": a space as wide as x
  kFill,          // "*x": x repeated to fill the cell
  kDigit,         // 0, # or ?
  kPoint,         // the decimal point
  kComma,         // thousands separator, or a scale of 1,000 after the last digit
  kPercent,       // shows "%" and counts the number a hundred times
  kExponent,      // E+ or E-
  kSlash,         // between a fraction's numerator and denominator
  kText,          // @: the cell's text
  kGeneral,       // the General format within a section
  kYear,          // y yy yyyy
  kMonth,         // m mm mmm mmmm mmmmm, or minutes where an hour or a second is beside it
  kDay,           // d dd ddd dddd
  kHour,          // h hh
  kSecond,        // s ss
  kElapsedHours,  // [h]
  kElapsedMinutes,
  kElapsedSeconds,
  kAmPm,  // AM/PM or A/P, in the case the code gives
};

struct Code {
  CodeKind kind;
  std::u16string text;  // a literal's text, the character of _ and *, the digit, AM/PM's spelling
  int count = 1;        // how many letters a date code has: 4 for "mmmm"
};

// [<100], [>=0], [=1] ...
struct Condition {
  enum class Compare { kLess, kLessOrEqual, kGreater, kGreaterOrEqual, kEqual, kNotEqual } compare;
  double operand = 0;
  bool Holds(double value) const;
};

struct FormatSection {
  std::vector<Code> codes;
  std::optional<Condition> condition;
  std::optional<xls::Rgb> color;  // [Red], [Color 10]
  bool namedCurrency = false;     // [$USD-409]: a currency and its locale; [$-409] is a locale alone

  bool Has(CodeKind kind) const;
  // A date or time: any of the codes from year to AM/PM.
  bool IsDate() const;
  // "General" and nothing else but spaces and colour.
  bool IsGeneral() const;
};

// The sections between semicolons outside quotes; always at least one.
std::vector<FormatSection> ReadFormatCode(std::u16string_view code);

}  // namespace celltext
