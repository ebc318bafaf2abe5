/*
 * Keeps one constant table of number format codes with their fixed numbers and gives it out either
 * whole, as a span to walk, or one code at a time, looked up by number. The table is static, so
 * the functions need no setup and the span stays valid for the whole run.
 */
#include "xls/built_in_formats.h"

namespace xls {
namespace {

constexpr BuiltInFormat kBuiltInFormats[] = {
    {0, u"General", false},
    {1, u"0", false},
    {2, u"0.00", false},
    {3, u"#,##0", false},
    {4, u"#,##0.00", false},
    {5, u"\"$\"#,##0_);\\(\"$\"#,##0\\)", true},
    {6, u"\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)", true},
    {7, u"\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)", true},
    {8, u"\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)", true},
    {9, u"0%", false},
    {10, u"0.00%", false},
    {11, u"0.00E+00", false},
    {12, u"# ?/?", false},
    {13, u"# ?\?/??", false},
    {14, u"m/d/yyyy", false},
    {15, u"d-mmm-yy", false},
    {16, u"d-mmm", false},
    {17, u"mmm-yy", false},
    {18, u"h:mm AM/PM", false},
    {19, u"h:mm:ss AM/PM", false},
    {20, u"h:mm", false},
    {21, u"h:mm:ss", false},
    {22, u"m/d/yyyy h:mm", false},
    {37, u"#,##0_);(#,##0)", false},
    {38, u"#,##0_);[Red](#,##0)", false},
    {39, u"#,##0.00_);(#,##0.00)", false},
    {40, u"#,##0.00_);[Red](#,##0.00)", false},
    {42, u"_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)", true},
    {41, u"_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)", true},
    {44, u"_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)", true},
    {43, u"_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)", true},
    {45, u"mm:ss", false},
    {46, u"[h]:mm:ss", false},
    {47, u"mm:ss.0", false},
    {48, u"##0.0E+0", false},
    {49, u"@", false},
};

}  // namespace

std::span<const BuiltInFormat> BuiltInFormats() { return kBuiltInFormats; }

// A number without a row, such as 23, gives nullopt.
std::optional<std::u16string_view> BuiltInFormatCode(std::uint16_t number) {
  for (const BuiltInFormat& format : kBuiltInFormats) {
    if (format.number == number) return format.code;
  }
  return std::nullopt;
}

}  // namespace xls
