// Which VARTYPEs this layer knows.
#pragma once

#include <cstddef>

#include "platform.h"

namespace platform {

// A type a VARIANT may hold by value or by reference. Arrays and vectors
// need SAFEARRAY support, which this layer does not provide.
inline bool IsKnownVariantType(VARTYPE vt) {
  if (vt & (VT_ARRAY | VT_VECTOR | VT_RESERVED)) return false;
  VARTYPE base = vt & ~VT_BYREF;
  if (base == VT_VARIANT) return (vt & VT_BYREF) != 0;  // a VARIANT by value is no value
  return base <= VT_DECIMAL || (base >= VT_I1 && base <= VT_UINT);
}

// The size of what a VT_BYREF of this base type points at; 0 for a type
// that is not read through a reference as a plain value.
inline size_t ReferencedSize(VARTYPE base) {
  switch (base) {
    case VT_I1:
    case VT_UI1: return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR: return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE: return 8;
    case VT_BSTR: return sizeof(BSTR);
    case VT_UNKNOWN:
    case VT_DISPATCH: return sizeof(IUnknown*);
    default: return 0;
  }
}

}  // namespace platform
