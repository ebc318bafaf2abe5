// xlfill.com_error: an HRESULT, its message, the EXCEPINFO and the index of
// the argument in error, with the fields of win32com's pywintypes.com_error.
#pragma once

#include <pybind11/pybind11.h>

#include "platform.h"

namespace xlfill_python {

// Creates the exception class in `module`.
void DefineComError(pybind11::module_& module);

// Raises com_error (as a pending Python error thrown as error_already_set).
[[noreturn]] void RaiseComError(HRESULT hr, const EXCEPINFO* info = nullptr, UINT argError = 0,
                                bool hasArgError = false);

// Raises com_error when `hr` is a failure.
inline void Check(HRESULT hr) {
  if (FAILED(hr)) RaiseComError(hr);
}

// A BSTR as Python text (None for a null one).
pybind11::object TextOf(BSTR text);

}  // namespace xlfill_python
