// How a formula finds the sheets it names: the workbook it belongs to.
#pragma once

#include <string_view>

#include "xls/workbook_data.h"

namespace formula {

class SheetLookup {
 public:
  virtual ~SheetLookup() = default;
  // The workbook's sheet of that name, ignoring case; null for none.
  virtual const xls::SheetData* FindSheet(std::u16string_view name) const = 0;
};

// Where a formula stands: its sheet and its cell, zero-based.
struct Place {
  const xls::SheetData* sheet = nullptr;
  int row = 0, column = 0;
};

}  // namespace formula
