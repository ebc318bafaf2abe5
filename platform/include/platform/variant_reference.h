// Reading a VT_BYREF VARIANT: the one rule every caller follows, so that the
// same reference gives the same value or the same error everywhere. It needs
// nothing but the platform header's types, so the Windows build of the server
// uses it too.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform.h"
#include "platform/variant_type_table.h"

// The size of what a VT_BYREF of this base type points at; 0 for a type
// that is not read through a reference as a plain value: one no reference
// may name, or one larger than a VARIANT's value field.
inline size_t VariantReferencedSize(VARTYPE base) {
  const platform::VariantTypeFacts* facts = platform::VariantTypeOf(base);
  return facts != nullptr && facts->byReference && platform::FitsTheValueField(*facts) ? facts->size : 0;
}

// Where a VT_BYREF VARIANT's value is: the reference itself or, for a
// reference to a VARIANT that holds a reference to a plain value, that inner
// reference, as VariantChangeType follows it.
inline const VARIANT& ReferenceHoldingTheValue(const VARIANT& reference) {
  if (reference.vt == (VT_BYREF | VT_VARIANT) && reference.pvarVal != nullptr) {
    const VARIANT& referenced = *reference.pvarVal;
    if ((referenced.vt & VT_BYREF) && referenced.vt != (VT_BYREF | VT_VARIANT)) return referenced;
  }
  return reference;
}

// The value a VT_BYREF VARIANT points at, as a VARIANT that owns nothing. A
// null pointer, or a VARIANT referring to a reference to a VARIANT, is
// E_INVALIDARG; a type that is not read through a reference is
// DISP_E_TYPEMISMATCH, as VariantChangeType answers.
inline HRESULT ReadThroughReference(const VARIANT& reference, VARIANT& value) {
  const VARIANT& holder = ReferenceHoldingTheValue(reference);
  if (holder.byref == nullptr) return E_INVALIDARG;
  VARTYPE base = holder.vt & ~VT_BYREF;
  if (base == VT_VARIANT) {
    if (holder.pvarVal->vt == (VT_BYREF | VT_VARIANT)) return E_INVALIDARG;
    value = *holder.pvarVal;
    return S_OK;
  }
  size_t size = VariantReferencedSize(base);
  if (size == 0) return DISP_E_TYPEMISMATCH;
  value.vt = base;
  value.wReserved1 = value.wReserved2 = value.wReserved3 = 0;
  value.llVal = 0;
  std::memcpy(&value.llVal, holder.byref, size);
  return S_OK;
}

// The same read for an argument of Invoke, which calls any argument that
// cannot be read no valid VARIANT.
inline HRESULT ReadArgumentThroughReference(const VARIANT& argument, VARIANT& value) {
  return SUCCEEDED(ReadThroughReference(argument, value)) ? S_OK : DISP_E_BADVARTYPE;
}
