// Error values as automation clients see them: VT_ERROR whose code is the
// application's CVErr number (2000 plus the file's code, 2007 for #DIV/0!)
// as a failure of the control facility, 0x800A07D7.
#pragma once

#include <optional>

#include "platform.h"
#include "xls/cell_error.h"

namespace model {

SCODE ErrorScode(xls::CellError error);
// The error a VT_ERROR code stands for; none for any other code.
std::optional<xls::CellError> CellErrorOfScode(SCODE code);

}  // namespace model
