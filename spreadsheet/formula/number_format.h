// The format codes of TEXT: "0.00", "#,##0", "0%", "0.0E+00", "$#,##0.00;(#,##0.00)", literal
// texts, and the date and time codes "yyyy-mm-dd hh:mm:ss", "d mmmm yyyy", "dddd".
#pragma once

#include <string>
#include <string_view>

namespace formula {

std::u16string FormatNumber(double value, std::u16string_view format);

}  // namespace formula
