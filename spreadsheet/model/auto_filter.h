// AutoFilter's criteria as the application reads them ("x", "=", "<>", ">=10",
// "a*", a list of values, the top or bottom ten), and the rows of the filter's
// data they hide.
#pragma once

#include <string>

#include "platform.h"
#include "xls/workbook_data.h"

namespace model {

// XlAutoFilterOperator.
enum class FilterOperator : int32_t {
  kAnd = 1,
  kOr = 2,
  kTop10Items = 3,
  kBottom10Items = 4,
  kTop10Percent = 5,
  kBottom10Percent = 6,
  kValues = 7,
};

// The criteria of one field from AutoFilter's Criteria1, Operator and Criteria2 (each may be
// missing); a failure has `problem` say why.
HRESULT ReadFilterColumn(const VARIANT& criteria1, const VARIANT& op, const VARIANT& criteria2,
                         xls::FilterColumn& column, std::u16string& problem);

// Hides each row of the filter's data (the rows under its header) that fails the criteria of
// a column, and shows every other one.
void ApplyFilter(xls::SheetData& sheet);

}  // namespace model
