// VARIANT lifetime: initialising, emptying and copying, with the ownership
// rules of OLE Automation. A slot owns its BSTR or its interface reference; a
// VT_BYREF slot points at storage it does not own.
#include "platform.h"
#include "variant_types.h"

using platform::IsKnownArrayType;
using platform::IsKnownVariantType;

namespace {

bool HoldsInterface(const VARIANT& v) { return (v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) && v.punkVal != nullptr; }

// An array the slot owns: by value, with its SAFEARRAY.
bool HoldsArray(const VARIANT& v) { return IsKnownArrayType(v.vt) && !(v.vt & VT_BYREF) && v.parray != nullptr; }

}  // namespace

extern "C" {

void VariantInit(VARIANTARG* pvarg) {
  if (pvarg == nullptr) return;
  pvarg->vt = VT_EMPTY;
  pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
}

HRESULT VariantClear(VARIANTARG* pvarg) {
  if (pvarg == nullptr) return E_INVALIDARG;
  // Windows empties a VT_VARIANT by value too, though it is no value.
  if (!IsKnownVariantType(pvarg->vt) && !IsKnownArrayType(pvarg->vt) && pvarg->vt != VT_VARIANT)
    return DISP_E_BADVARTYPE;
  if (HoldsArray(*pvarg)) {
    if (HRESULT hr = SafeArrayDestroy(pvarg->parray); FAILED(hr)) return hr;
  } else if (pvarg->vt == VT_BSTR) {
    SysFreeString(pvarg->bstrVal);
  } else if (HoldsInterface(*pvarg)) {
    pvarg->punkVal->Release();
  }
  pvarg->vt = VT_EMPTY;
  pvarg->llVal = 0;
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (pvargDest == nullptr || pvargSrc == nullptr) return E_INVALIDARG;
  if (pvargDest == pvargSrc) return S_OK;
  if (!IsKnownVariantType(pvargSrc->vt) && !IsKnownArrayType(pvargSrc->vt)) return DISP_E_BADVARTYPE;

  // The copy owns its string or reference before the destination is
  // emptied, so a failure leaves the destination as it was, and emptying it
  // cannot drop the last reference to what is being copied.
  // A null text is copied as an empty one, as Windows does.
  VARIANT copy = *pvargSrc;
  if (HoldsArray(copy)) {
    if (HRESULT hr = SafeArrayCopy(pvargSrc->parray, &copy.parray); FAILED(hr)) return hr;
  } else if (copy.vt == VT_BSTR) {
    copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(copy.bstrVal), SysStringByteLen(copy.bstrVal));
    if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
  } else if (HoldsInterface(copy)) {
    copy.punkVal->AddRef();
  }
  HRESULT cleared = VariantClear(pvargDest);
  if (FAILED(cleared)) {
    VariantClear(&copy);
    return cleared;
  }
  *pvargDest = copy;
  return S_OK;
}

}  // extern "C"
