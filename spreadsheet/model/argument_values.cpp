#include "argument_values.h"

#include <cmath>
#include <cstddef>

#include "cell_errors.h"
#include "platform/variant_reference.h"
#include "platform/variant_type_table.h"

namespace model {
namespace {

// The argument as a plain value: a reference is read through. Nothing is
// copied deeply and nothing changes ownership.
HRESULT ByValue(const VARIANT& argument, VARIANT& value) {
  value = argument;
  return (argument.vt & VT_BYREF) ? ReadArgumentThroughReference(argument, value) : S_OK;
}

// A VARIANT that owns what a conversion gives it.
struct Converted {
  VARIANT value;
  Converted() { VariantInit(&value); }
  ~Converted() { VariantClear(&value); }
  Converted(const Converted&) = delete;
  Converted& operator=(const Converted&) = delete;
};

// Converts a plain value; objects are refused rather than asked for their
// default member, so a client's object is never called back.
HRESULT Convert(const VARIANT& argument, VARTYPE type, Converted& converted) {
  VARIANT value;
  if (HRESULT hr = ByValue(argument, value); FAILED(hr)) return hr;
  if ((value.vt & VT_ARRAY) || value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
  if (IsMissing(value)) return DISP_E_PARAMNOTOPTIONAL;
  return VariantChangeType(&converted.value, &value, 0, type);
}

std::u16string TextOf(BSTR text) {
  if (text == nullptr) return {};
  return {reinterpret_cast<const char16_t*>(text), SysStringLen(text)};
}

// The number a plain numeric value stands for; false for a type that is no
// number. A date is its serial number, as a sheet keeps it.
bool NumberOf(const VARIANT& value, double& number) {
  const platform::VariantTypeFacts* facts = platform::VariantTypeOf(value.vt);
  if (facts == nullptr) return false;
  switch (facts->kind) {
    case platform::VariantValueKind::kSigned:
    case platform::VariantValueKind::kUnsigned:
      number = platform::UseIntegerAt(*facts, &value.llVal, [](auto integer) { return static_cast<double>(integer); });
      return true;
    case platform::VariantValueKind::kReal: number = facts->size == sizeof(FLOAT) ? value.fltVal : value.dblVal; return true;
    case platform::VariantValueKind::kDate: number = value.date; return true;
    case platform::VariantValueKind::kCurrency: number = static_cast<double>(value.cyVal.int64) / 10000; return true;
    default: return false;
  }
}

}  // namespace

bool IsMissing(const VARIANT& argument) { return argument.vt == VT_ERROR && argument.scode == DISP_E_PARAMNOTFOUND; }

bool IsText(const VARIANT& argument) {
  VARIANT value;
  return SUCCEEDED(ByValue(argument, value)) && value.vt == VT_BSTR;
}

bool IsBoolean(const VARIANT& argument) {
  VARIANT value;
  return SUCCEEDED(ByValue(argument, value)) && value.vt == VT_BOOL;
}

HRESULT ReadInteger(const VARIANT& argument, int32_t& value) {
  Converted converted;
  if (HRESULT hr = Convert(argument, VT_I4, converted); FAILED(hr)) return hr;
  value = converted.value.lVal;
  return S_OK;
}

HRESULT ReadBoolean(const VARIANT& argument, bool& value) {
  Converted converted;
  if (HRESULT hr = Convert(argument, VT_BOOL, converted); FAILED(hr)) return hr;
  value = converted.value.boolVal != VARIANT_FALSE;
  return S_OK;
}

HRESULT ReadNumber(const VARIANT& argument, double& value) {
  Converted converted;
  if (HRESULT hr = Convert(argument, VT_R8, converted); FAILED(hr)) return hr;
  value = converted.value.dblVal;
  return S_OK;
}

HRESULT ReadText(const VARIANT& argument, std::u16string& value) {
  Converted converted;
  if (HRESULT hr = Convert(argument, VT_BSTR, converted); FAILED(hr)) return hr;
  value = TextOf(converted.value.bstrVal);
  return S_OK;
}

HRESULT ReadCellValue(const VARIANT& argument, xls::CellValue& value) {
  VARIANT plain;
  if (HRESULT hr = ByValue(argument, plain); FAILED(hr)) return hr;
  if (plain.vt & VT_ARRAY) return DISP_E_TYPEMISMATCH;
  double number = 0;
  switch (plain.vt) {
    case VT_EMPTY:
    case VT_NULL: value = std::monostate{}; return S_OK;
    case VT_BSTR: value = TextOf(plain.bstrVal); return S_OK;
    case VT_BOOL: value = plain.boolVal != VARIANT_FALSE; return S_OK;
    case VT_ERROR: {
      if (IsMissing(plain)) return DISP_E_PARAMNOTOPTIONAL;
      auto error = CellErrorOfScode(plain.scode);
      if (!error) return DISP_E_TYPEMISMATCH;
      value = *error;
      return S_OK;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: return DISP_E_TYPEMISMATCH;
    case VT_DECIMAL: {
      Converted converted;
      if (HRESULT hr = Convert(plain, VT_R8, converted); FAILED(hr)) return hr;
      number = converted.value.dblVal;
      break;
    }
    default:
      if (!NumberOf(plain, number)) return DISP_E_BADVARTYPE;
  }
  // A sheet holds finite numbers only.
  if (!std::isfinite(number)) return DISP_E_OVERFLOW;
  value = number;
  return S_OK;
}

}  // namespace model
