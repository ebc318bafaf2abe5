// SAFEARRAY: arrays of fixed-size elements with per-dimension bounds, the
// way OLE Automation passes blocks of values. The elements lie with the
// first dimension varying fastest; an array owns the texts, references and
// VARIANTs it holds and releases them when destroyed.
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform.h"
#include "platform/variant_type_table.h"

namespace {

// The element type lies in the four bytes before the descriptor, as on
// Windows; the whole prefix keeps the descriptor aligned.
constexpr std::size_t kPrefix = 16;

// The size of an element of the type; 0 for a type this layer keeps in no
// array: one no array may hold, or a DECIMAL, larger than a value field.
std::size_t ElementSize(VARTYPE vt) {
  const platform::VariantTypeFacts* facts = platform::VariantTypeOf(vt);
  if (facts == nullptr || !facts->inArray) return 0;
  return facts->kind == platform::VariantValueKind::kVariant || platform::FitsTheValueField(*facts) ? facts->size : 0;
}

USHORT FeaturesOf(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR: return FADF_BSTR;
    case VT_UNKNOWN: return FADF_UNKNOWN;
    case VT_DISPATCH: return FADF_DISPATCH;
    case VT_VARIANT: return FADF_VARIANT;
    default: return 0;
  }
}

VARTYPE& StoredType(SAFEARRAY* psa) { return *reinterpret_cast<VARTYPE*>(reinterpret_cast<char*>(psa) - 4); }

// Dimension nDim (1-based, leftmost first).
SAFEARRAYBOUND& Bound(SAFEARRAY* psa, UINT nDim) { return psa->rgsabound[psa->cDims - nDim]; }

std::size_t ElementCount(const SAFEARRAY* psa) {
  std::size_t count = 1;
  for (UINT d = 0; d < psa->cDims; ++d) count *= psa->rgsabound[d].cElements;
  return count;
}

SAFEARRAY* NewDescriptor(UINT cDims) {
  std::size_t size = kPrefix + sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
  auto* block = static_cast<char*>(std::calloc(1, size));
  return block == nullptr ? nullptr : reinterpret_cast<SAFEARRAY*>(block + kPrefix);
}

void FreeDescriptor(SAFEARRAY* psa) { std::free(reinterpret_cast<char*>(psa) - kPrefix); }

// A descriptor for `cDims` dimensions of `vt` with room for its elements,
// zeroed; null for an unknown type, a size beyond 2 GB or no memory.
SAFEARRAY* Allocate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* leftmostFirst) {
  std::size_t elementSize = ElementSize(vt);
  if (cDims == 0 || cDims > 0xFFFF || elementSize == 0 || leftmostFirst == nullptr) return nullptr;
  unsigned long long bytes = elementSize;
  for (UINT d = 0; d < cDims; ++d) {
    bytes *= leftmostFirst[d].cElements;
    if (bytes > 0x7FFFFFFFull) return nullptr;
  }
  SAFEARRAY* psa = NewDescriptor(cDims);
  if (psa == nullptr) return nullptr;
  psa->cDims = static_cast<USHORT>(cDims);
  psa->fFeatures = FADF_HAVEVARTYPE | FeaturesOf(vt);
  psa->cbElements = static_cast<ULONG>(elementSize);
  StoredType(psa) = vt;
  for (UINT d = 0; d < cDims; ++d) psa->rgsabound[cDims - 1 - d] = leftmostFirst[d];
  psa->pvData = std::calloc(bytes == 0 ? 1 : static_cast<std::size_t>(bytes), 1);
  if (psa->pvData == nullptr) {
    FreeDescriptor(psa);
    return nullptr;
  }
  return psa;
}

void ReleaseElements(SAFEARRAY* psa) {
  std::size_t count = ElementCount(psa);
  auto* data = static_cast<char*>(psa->pvData);
  for (std::size_t i = 0; i < count; ++i) {
    void* element = data + i * psa->cbElements;
    if (psa->fFeatures & FADF_VARIANT) {
      VariantClear(static_cast<VARIANT*>(element));
    } else if (psa->fFeatures & FADF_BSTR) {
      SysFreeString(*static_cast<BSTR*>(element));
    } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
      if (IUnknown* object = *static_cast<IUnknown**>(element)) object->Release();
    }
  }
}

// The element `rgIndices` names, first dimension first; null outside the bounds.
void* ElementAt(SAFEARRAY* psa, const LONG* rgIndices) {
  std::size_t offset = 0, stride = 1;
  for (UINT d = 1; d <= psa->cDims; ++d) {
    const SAFEARRAYBOUND& bound = Bound(psa, d);
    long long at = static_cast<long long>(rgIndices[d - 1]) - bound.lLbound;
    if (at < 0 || at >= static_cast<long long>(bound.cElements)) return nullptr;
    offset += static_cast<std::size_t>(at) * stride;
    stride *= bound.cElements;
  }
  return static_cast<char*>(psa->pvData) + offset * psa->cbElements;
}

// Copies one element into storage that holds nothing yet.
HRESULT CopyElement(const SAFEARRAY* psa, const void* from, void* to) {
  if (psa->fFeatures & FADF_VARIANT) {
    VariantInit(static_cast<VARIANT*>(to));
    return VariantCopy(static_cast<VARIANT*>(to), static_cast<const VARIANT*>(from));
  }
  if (psa->fFeatures & FADF_BSTR) {
    BSTR text = *static_cast<const BSTR*>(from);
    BSTR copy = nullptr;
    if (text != nullptr) {
      copy = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(text), SysStringByteLen(text));
      if (copy == nullptr) return E_OUTOFMEMORY;
    }
    *static_cast<BSTR*>(to) = copy;
    return S_OK;
  }
  std::memcpy(to, from, psa->cbElements);
  if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
    if (IUnknown* object = *static_cast<IUnknown**>(to)) object->AddRef();
  }
  return S_OK;
}

}  // namespace

extern "C" {

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  return Allocate(vt, cDims, rgsabound);
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND bound{cElements, lLbound};
  return Allocate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (psa == nullptr) return S_OK;
  if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  ReleaseElements(psa);
  std::free(psa->pvData);
  FreeDescriptor(psa);
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (ppsaOut == nullptr) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (psa == nullptr) return S_OK;
  VARTYPE vt = VT_EMPTY;
  if (HRESULT hr = SafeArrayGetVartype(psa, &vt); FAILED(hr)) return hr;
  SAFEARRAYBOUND* bounds = new (std::nothrow) SAFEARRAYBOUND[psa->cDims];
  if (bounds == nullptr) return E_OUTOFMEMORY;
  for (UINT d = 1; d <= psa->cDims; ++d) bounds[d - 1] = Bound(psa, d);
  SAFEARRAY* copy = Allocate(vt, psa->cDims, bounds);
  delete[] bounds;
  if (copy == nullptr) return E_OUTOFMEMORY;
  std::size_t count = ElementCount(psa);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = i * psa->cbElements;
    if (HRESULT hr = CopyElement(psa, static_cast<char*>(psa->pvData) + at, static_cast<char*>(copy->pvData) + at);
        FAILED(hr)) {
      SafeArrayDestroy(copy);
      return hr;
    }
  }
  *ppsaOut = copy;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa == nullptr ? 0 : psa->cDims; }

UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa == nullptr ? 0 : psa->cbElements; }

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (psa == nullptr || plLbound == nullptr) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = Bound(psa, nDim).lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (psa == nullptr || plUbound == nullptr) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& bound = Bound(psa, nDim);
  *plUbound = static_cast<LONG>(static_cast<long long>(bound.lLbound) + bound.cElements - 1);
  return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (psa == nullptr || pvt == nullptr) return E_INVALIDARG;
  if (psa->fFeatures & FADF_HAVEVARTYPE) {
    *pvt = StoredType(psa);
  } else if (psa->fFeatures & FADF_BSTR) {
    *pvt = VT_BSTR;
  } else if (psa->fFeatures & FADF_UNKNOWN) {
    *pvt = VT_UNKNOWN;
  } else if (psa->fFeatures & FADF_DISPATCH) {
    *pvt = VT_DISPATCH;
  } else if (psa->fFeatures & FADF_VARIANT) {
    *pvt = VT_VARIANT;
  } else {
    return E_INVALIDARG;
  }
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (psa == nullptr) return E_INVALIDARG;
  if (psa->cLocks == 0xFFFF) return E_UNEXPECTED;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (psa == nullptr) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (psa == nullptr || ppvData == nullptr) return E_INVALIDARG;
  if (HRESULT hr = SafeArrayLock(psa); FAILED(hr)) return hr;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData) {
  if (psa == nullptr || rgIndices == nullptr || ppvData == nullptr) return E_INVALIDARG;
  void* element = ElementAt(psa, rgIndices);
  if (element == nullptr) return DISP_E_BADINDEX;
  *ppvData = element;
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (psa == nullptr || rgIndices == nullptr || pv == nullptr) return E_INVALIDARG;
  void* element = ElementAt(psa, rgIndices);
  if (element == nullptr) return DISP_E_BADINDEX;
  return CopyElement(psa, element, pv);
}

// Texts and interfaces are given as themselves, every other type by the
// address of its value.
HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (psa == nullptr || rgIndices == nullptr) return E_INVALIDARG;
  void* element = ElementAt(psa, rgIndices);
  if (element == nullptr) return DISP_E_BADINDEX;
  if (psa->fFeatures & FADF_VARIANT) {
    if (pv == nullptr) return E_INVALIDARG;
    return VariantCopy(static_cast<VARIANT*>(element), static_cast<const VARIANT*>(pv));
  }
  if (psa->fFeatures & FADF_BSTR) {
    BSTR copy = nullptr;
    if (pv != nullptr) {
      copy = SysAllocStringByteLen(static_cast<LPCSTR>(pv), SysStringByteLen(static_cast<BSTR>(pv)));
      if (copy == nullptr) return E_OUTOFMEMORY;
    }
    SysFreeString(*static_cast<BSTR*>(element));
    *static_cast<BSTR*>(element) = copy;
    return S_OK;
  }
  if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
    auto* object = static_cast<IUnknown*>(pv);
    if (object != nullptr) object->AddRef();
    if (IUnknown* old = *static_cast<IUnknown**>(element)) old->Release();
    *static_cast<IUnknown**>(element) = object;
    return S_OK;
  }
  if (pv == nullptr) return E_INVALIDARG;
  std::memcpy(element, pv, psa->cbElements);
  return S_OK;
}

}  // extern "C"
