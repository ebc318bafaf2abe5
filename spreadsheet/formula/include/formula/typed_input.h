// A text read as the application reads what is typed into a cell with United
// States settings: numbers (" 3.5 ", "1e3", "(5)", "1,234", "50%"),
// TRUE and FALSE, error values, dates ("1/31/2020", "2020-01-31",
// "31-Jan-2020", "Jan 31, 2020") and times ("10:30", "2:15:30 PM"); anything
// else stays the text it is, and a leading apostrophe keeps the rest as text.
#pragma once

#include <string>
#include <string_view>

#include "xls/workbook_data.h"

namespace formula {

struct TypedInput {
  xls::CellValue value;  // empty for an empty text
  // The number format the way it was typed implies ("0%", "m/d/yyyy"); empty when it implies none.
  std::u16string numberFormat;
};

// A date typed without its year ("1/31", "31-Jan") falls in the current year.
TypedInput ReadTypedInput(std::u16string_view text);

}  // namespace formula
