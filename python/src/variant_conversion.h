// Python values to VARIANTs and back, with the conversions win32com makes.
#pragma once

#include <pybind11/pybind11.h>

#include "platform.h"

namespace xlfill_python {

// Fills `out` (initialised, empty) from `value`; raises TypeError or
// OverflowError for what has no VARIANT form.
void ToVariant(const pybind11::handle& value, VARIANT& out);

// The Python value of `in`; an object result takes its own reference.
pybind11::object FromVariant(const VARIANT& in);

}  // namespace xlfill_python
