/*
 * Turns a Python value into a VARIANT by testing its type in a fixed order, and a VARIANT back
 * into a Python value by its type tag. Both directions share the datetime and Decimal classes,
 * fetched once. ToVariant stores what the VARIANT then owns, a fresh BSTR or a counted object
 * pointer, while FromVariant copies or adds its own reference. Failures leave as C++ exceptions.
 */
#include "variant_conversion.h"

#include <cstdint>
#include <limits>

#include "array_conversion.h"
#include "com_error.h"
#include "dispatch_object.h"
#include "ole_date.h"
#include "platform/variant_type_table.h"

namespace py = pybind11;

namespace xlfill_python {
namespace {

constexpr int kCurrencyScale = 4;  // a CY is its value times 10,000

// The classes conversions test against, looked up once and kept for the
// life of the process.
struct PythonTypes {
  PyObject* datetime;
  PyObject* decimal;
};

// The static is filled on the first call, with the interpreter running. release() gives up both
// references without dropping them, so no destructor touches Python at process exit.
const PythonTypes& Types() {
  static const PythonTypes types{py::object(py::module_::import("datetime").attr("datetime")).release().ptr(),
                                 py::object(py::module_::import("decimal").attr("Decimal")).release().ptr()};
  return types;
}

// A BSTR holds UTF-16 units, so the text is encoded without a byte order mark, and lone surrogates
// pass unchanged. The length is given in units: one emoji is 4 bytes, so 2. Embedded nulls
// survive, and the caller owns the result.
BSTR TextToBstr(const py::handle& text) {
  py::bytes units = py::reinterpret_steal<py::bytes>(PyUnicode_AsEncodedString(text.ptr(), "utf-16-le", "surrogatepass"));
  if (!units) throw py::error_already_set();
  char* data = nullptr;
  Py_ssize_t size = 0;
  PyBytes_AsStringAndSize(units.ptr(), &data, &size);
  BSTR result = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(data), static_cast<UINT>(size / 2));
  if (result == nullptr) throw std::bad_alloc();
  return result;
}

double DateOf(const py::handle& value) {
  CivilTime time{value.attr("year").cast<int>(),   value.attr("month").cast<int>(),
                 value.attr("day").cast<int>(),    value.attr("hour").cast<int>(),
                 value.attr("minute").cast<int>(), value.attr("second").cast<int>(),
                 value.attr("microsecond").cast<int>()};
  return OleDateFromCivil(time);
}

py::object DatetimeOf(double date) {
  CivilTime time = CivilFromOleDate(date);
  return py::reinterpret_borrow<py::object>(Types().datetime)(time.year, time.month, time.day, time.hour,
                                                              time.minute, time.second, time.microsecond);
}

int64_t CurrencyOf(const py::handle& value) {
  // Rounded half to even, as the system rounds to a currency's four places.
  py::object scaled = value.attr("scaleb")(kCurrencyScale).attr("to_integral_value")();
  // Infinity and a quiet NaN come through the scaling unchanged, so they are stopped before the
  // conversion to int.
  if (!scaled.attr("is_finite")().cast<bool>()) throw py::value_error("a currency must be finite");
  py::int_ units(scaled);
  int overflow = 0;
  long long result = PyLong_AsLongLongAndOverflow(units.ptr(), &overflow);
  // Overflow is only flagged, with no Python error set, so one is set here for error_already_set
  // to pick up.
  if (overflow != 0) {
    PyErr_SetString(PyExc_OverflowError, "Decimal out of the range of a currency (VT_CY)");
    throw py::error_already_set();
  }
  return result;
}

py::object DecimalOf(int64_t units) {
  // 12345 units give Decimal("1.2345"), and 10000 give Decimal("1.0000"): the four places stay.
  return py::reinterpret_borrow<py::object>(Types().decimal)(units).attr("scaleb")(-kCurrencyScale);
}

// The pointer is borrowed, with no reference added. A wrapper is followed through its _oleobj_ to
// the DispatchObject inside; null sends ToVariant on to its next test.
IDispatch* DispatchOf(const py::handle& value) {
  if (py::isinstance<DispatchObject>(value)) return value.cast<const DispatchObject&>().get();
  if (py::hasattr(value, "_oleobj_")) return DispatchOf(value.attr("_oleobj_"));
  return nullptr;
}

}  // namespace

void ToVariant(const py::handle& value, VARIANT& out) {
  if (value.is_none()) {
    out.vt = VT_EMPTY;
  } else if (PyBool_Check(value.ptr())) {
    // bool is a subclass of int, so it is tested first; otherwise True would go out as the integer
    // 1, not as VARIANT_TRUE, which is -1.
    out.vt = VT_BOOL;
    out.boolVal = value.ptr() == Py_True ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (PyLong_Check(value.ptr())) {
    int overflow = 0;
    long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow != 0) {
      PyErr_SetString(PyExc_OverflowError, "int out of the range of VT_I8");
      throw py::error_already_set();
    }
    // 2147483647 still goes as VT_I4, 2147483648 as VT_I8.
    if (number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max()) {
      out.vt = VT_I4;
      out.lVal = static_cast<LONG>(number);
    } else {
      out.vt = VT_I8;
      out.llVal = number;
    }
  } else if (PyFloat_Check(value.ptr())) {
    out.vt = VT_R8;
    out.dblVal = PyFloat_AsDouble(value.ptr());
  } else if (PyUnicode_Check(value.ptr())) {
    // The tag is set after the conversion: if that throws, `out` is still empty and clearing it
    // frees no stray pointer.
    out.bstrVal = TextToBstr(value);
    out.vt = VT_BSTR;
  } else if (PyObject_IsInstance(value.ptr(), Types().datetime) == 1) {
    out.vt = VT_DATE;
    out.date = DateOf(value);
  } else if (PyObject_IsInstance(value.ptr(), Types().decimal) == 1) {
    out.cyVal.int64 = CurrencyOf(value);
    out.vt = VT_CY;
  } else if (IDispatch* dispatch = DispatchOf(value)) {
    // The VARIANT needs a reference of its own, since clearing it releases one.
    dispatch->AddRef();
    out.vt = VT_DISPATCH;
    out.pdispVal = dispatch;
  } else if (IsSequence(value)) {
    SequenceToVariant(value, out);
  } else {
    throw py::type_error(std::string("no VARIANT form for a value of type ") +
                         Py_TYPE(value.ptr())->tp_name);
  }
}

py::object FromVariant(const VARIANT& in) {
  // A by-reference VARIANT holds a pointer where the cases below read a value.
  if (in.vt & VT_BYREF) RaiseComError(DISP_E_BADVARTYPE);
  const platform::VariantTypeFacts* facts = platform::VariantTypeOf(in.vt);
  if (facts != nullptr && platform::IsIntegerKind(facts->kind))
    return platform::UseIntegerAt(*facts, &in.llVal, [](auto number) -> py::object { return py::int_(number); });
  switch (in.vt) {
    case VT_EMPTY:
    // Both become None, and None goes back as VT_EMPTY, so a VT_NULL does not survive the round
    // trip.
    case VT_NULL: return py::none();
    case VT_BOOL: return py::bool_(in.boolVal != VARIANT_FALSE);
    case VT_R4: return py::float_(in.fltVal);
    case VT_R8: return py::float_(in.dblVal);
    case VT_ERROR: return py::int_(in.scode);
    case VT_BSTR: {
      // COM treats a null BSTR as an empty string, so it must not show as None.
      py::object text = TextOf(in.bstrVal);
      return text.is_none() ? py::str("") : text;
    }
    case VT_DATE: return DatetimeOf(in.date);
    case VT_CY: return DecimalOf(in.cyVal.int64);
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      if (in.punkVal == nullptr) return py::none();
      IDispatch* dispatch = nullptr;
      // QueryInterface counts a new reference for the result, so the Python object outlives the
      // VARIANT. It also finds the IDispatch of a VT_UNKNOWN.
      Check(in.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)));
      return py::cast(new DispatchObject(dispatch), py::return_value_policy::take_ownership);
    }
    default:
      // VT_ARRAY is a flag added to the element type, so no case above matches: 8197 is VT_ARRAY
      // with VT_R8, and the mask leaves 5.
      if (in.vt & VT_ARRAY) return ArrayToPython(in.parray, in.vt & VT_TYPEMASK);
      RaiseComError(DISP_E_BADVARTYPE);
  }
}

}  // namespace xlfill_python
