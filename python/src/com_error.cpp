#include "com_error.h"

#include <cstdio>
#include <string>

namespace py = pybind11;

namespace xlfill_python {
namespace {

// Kept for the life of the process: it outlives the interpreter's teardown.
PyObject* comErrorClass = nullptr;

// The system's message texts of the failures a client of automation meets.
const char* MessageOf(HRESULT hr) {
  switch (hr) {
    case DISP_E_EXCEPTION: return "Exception occurred.";
    case DISP_E_MEMBERNOTFOUND: return "Member not found.";
    case DISP_E_UNKNOWNNAME: return "Unknown name.";
    case DISP_E_TYPEMISMATCH: return "Type mismatch.";
    case DISP_E_PARAMNOTFOUND: return "Parameter not found.";
    case DISP_E_BADPARAMCOUNT: return "Invalid number of parameters.";
    case DISP_E_PARAMNOTOPTIONAL: return "Parameter not optional.";
    case DISP_E_BADVARTYPE: return "Bad variable type.";
    case DISP_E_OVERFLOW: return "Out of present range.";
    case DISP_E_BADINDEX: return "Invalid index.";
    case DISP_E_NONAMEDARGS: return "No named arguments.";
    case E_NOINTERFACE: return "No such interface supported";
    case E_INVALIDARG: return "The parameter is incorrect.";
    case E_FAIL: return "Unspecified error";
    case E_NOTIMPL: return "Not implemented";
    case E_OUTOFMEMORY: return "Not enough memory resources are available to complete this operation.";
    case E_ACCESSDENIED: return "Access is denied.";
    case CO_E_CLASSSTRING: return "Invalid class string";
    case REGDB_E_CLASSNOTREG: return "Class not registered";
    case MK_E_UNAVAILABLE: return "Operation unavailable";
    case CO_E_NOTINITIALIZED: return "CoInitialize has not been called.";
    case CO_E_SERVER_EXEC_FAILURE: return "Server execution failed";
    case RPC_E_DISCONNECTED: return "The object invoked has disconnected from its clients.";
    case RPC_E_SERVER_DIED: return "The remote procedure call failed and did not execute.";
    case RPC_E_TIMEOUT: return "This operation returned because the timeout period expired.";
    default: return nullptr;
  }
}

py::object ExcepInfoTuple(const EXCEPINFO& info) {
  EXCEPINFO filled = info;
  if (filled.pfnDeferredFillIn != nullptr) filled.pfnDeferredFillIn(&filled);
  return py::make_tuple(filled.wCode, TextOf(filled.bstrSource), TextOf(filled.bstrDescription),
                        TextOf(filled.bstrHelpFile), filled.dwHelpContext, filled.scode);
}

}  // namespace

py::object TextOf(BSTR text) {
  if (text == nullptr) return py::none();
  PyObject* decoded = PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(text), SysStringByteLen(text),
                                            "surrogatepass", nullptr);
  if (decoded == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(decoded);
}

void DefineComError(py::module_& module) {
  PyObject* type = PyErr_NewExceptionWithDoc(
      "xlfill.com_error",
      "A failed COM call: args and attributes hresult, strerror, excepinfo, argerror.", PyExc_Exception,
      nullptr);
  if (type == nullptr) throw py::error_already_set();
  comErrorClass = type;
  module.add_object("com_error", py::reinterpret_borrow<py::object>(type));
}

void RaiseComError(HRESULT hr, const EXCEPINFO* info, UINT argError, bool hasArgError) {
  const char* message = MessageOf(hr);
  char unknown[40];
  if (message == nullptr) {
    std::snprintf(unknown, sizeof unknown, "Error 0x%08X", static_cast<unsigned>(hr));
    message = unknown;
  }
  py::object excepinfo = (hr == DISP_E_EXCEPTION && info != nullptr) ? ExcepInfoTuple(*info) : py::none();
  py::object argerror = hasArgError ? py::int_(argError) : py::object(py::none());
  py::object error = py::reinterpret_borrow<py::object>(comErrorClass)(hr, message, excepinfo, argerror);
  error.attr("hresult") = hr;
  error.attr("strerror") = message;
  error.attr("excepinfo") = excepinfo;
  error.attr("argerror") = argerror;
  PyErr_SetObject(comErrorClass, error.ptr());
  throw py::error_already_set();
}

}  // namespace xlfill_python
