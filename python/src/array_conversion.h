// Python sequences to SAFEARRAYs and back, as win32com converts them: a
// tuple or list of tuples or lists is a 2-D array (rows by columns), any
// other tuple or list a 1-D one, each of VARIANT elements with lower bounds
// 1; an array comes back as nested tuples, its first dimension outermost.
#pragma once

#include <pybind11/pybind11.h>

#include "platform.h"

namespace xlfill_python {

bool IsSequence(const pybind11::handle& value);

// Fills `out` (initialised, empty); ValueError for rows of unequal length.
void SequenceToVariant(const pybind11::handle& value, VARIANT& out);

pybind11::object ArrayToPython(SAFEARRAY* array, VARTYPE elementType);

}  // namespace xlfill_python
