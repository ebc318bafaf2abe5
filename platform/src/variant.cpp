// VARIANT lifetime: initialising, emptying and copying, with the ownership
// rules of OLE Automation. A slot owns its BSTR or its interface reference; a
// VT_BYREF slot points at storage it does not own.
#include "platform.h"
#include "variant_types.h"

using platform::IsKnownVariantType;

namespace {

bool OwnsReference(VARTYPE vt) { return vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN; }

}  // namespace

extern "C" {

void VariantInit(VARIANTARG* pvarg) {
  if (pvarg == nullptr) return;
  pvarg->vt = VT_EMPTY;
  pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
}

HRESULT VariantClear(VARIANTARG* pvarg) {
  if (pvarg == nullptr) return E_INVALIDARG;
  if (!IsKnownVariantType(pvarg->vt)) return DISP_E_BADVARTYPE;
  if (pvarg->vt == VT_BSTR) {
    SysFreeString(pvarg->bstrVal);
  } else if ((pvarg->vt == VT_DISPATCH || pvarg->vt == VT_UNKNOWN) && pvarg->punkVal != nullptr) {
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

  // Build the copy before touching the destination, so a failed string
  // allocation leaves the destination as it was.
  VARIANT copy = *pvargSrc;
  if (pvargSrc->vt == VT_BSTR && pvargSrc->bstrVal != nullptr) {
    copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(pvargSrc->bstrVal),
                                         SysStringByteLen(pvargSrc->bstrVal));
    if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
  }
  HRESULT cleared = VariantClear(pvargDest);
  if (FAILED(cleared)) {
    if (copy.vt == VT_BSTR) SysFreeString(copy.bstrVal);
    return cleared;
  }
  if (OwnsReference(copy.vt) && copy.vt != VT_BSTR && copy.punkVal != nullptr) copy.punkVal->AddRef();
  *pvargDest = copy;
  return S_OK;
}

}  // extern "C"
