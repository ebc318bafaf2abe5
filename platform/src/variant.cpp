// VARIANT lifetime: initialising, emptying and copying, with the ownership
// rules of OLE Automation. A slot owns its BSTR or its interface reference; a
// VT_BYREF slot points at storage it does not own.
#include "platform.h"
#include "variant_types.h"

using platform::IsKnownVariantType;

namespace {

bool HoldsInterface(const VARIANT& v) { return (v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) && v.punkVal != nullptr; }

// Slots Windows empties that hold nothing this layer could release: a
// VT_VARIANT by value, an array by reference, an array without its
// SAFEARRAY. An array with one is refused: this layer has no SAFEARRAY.
bool HoldsNothingToRelease(const VARIANT& v) {
  if (v.vt == VT_VARIANT) return true;
  if (!(v.vt & VT_ARRAY) || (v.vt & (VT_VECTOR | VT_RESERVED))) return false;
  VARTYPE base = v.vt & VT_TYPEMASK;
  if (base <= VT_NULL || (base != VT_VARIANT && !IsKnownVariantType(base))) return false;
  return (v.vt & VT_BYREF) || v.byref == nullptr;
}

}  // namespace

extern "C" {

void VariantInit(VARIANTARG* pvarg) {
  if (pvarg == nullptr) return;
  pvarg->vt = VT_EMPTY;
  pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
}

HRESULT VariantClear(VARIANTARG* pvarg) {
  if (pvarg == nullptr) return E_INVALIDARG;
  if (!IsKnownVariantType(pvarg->vt) && !HoldsNothingToRelease(*pvarg)) return DISP_E_BADVARTYPE;
  if (pvarg->vt == VT_BSTR) {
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
  if (!IsKnownVariantType(pvargSrc->vt)) return DISP_E_BADVARTYPE;

  // The copy owns its string or reference before the destination is
  // emptied, so a failure leaves the destination as it was, and emptying it
  // cannot drop the last reference to what is being copied.
  // A null text is copied as an empty one, as Windows does.
  VARIANT copy = *pvargSrc;
  if (copy.vt == VT_BSTR) {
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
