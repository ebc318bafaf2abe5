// Which VARTYPEs this layer knows.
#pragma once

#include "platform.h"
#include "platform/variant_reference.h"

namespace platform {

// A type a VARIANT may hold by value or by reference, arrays aside.
inline bool IsKnownVariantType(VARTYPE vt) {
  if (vt & (VT_ARRAY | VT_VECTOR | VT_RESERVED)) return false;
  VARTYPE base = vt & ~VT_BYREF;
  if (base == VT_VARIANT) return (vt & VT_BYREF) != 0;  // a VARIANT by value is no value
  return base <= VT_DECIMAL || (base >= VT_I1 && base <= VT_UINT);
}

// A SAFEARRAY of a type an element may have, by value or by reference.
inline bool IsKnownArrayType(VARTYPE vt) {
  if (!(vt & VT_ARRAY) || (vt & (VT_VECTOR | VT_RESERVED))) return false;
  VARTYPE base = vt & VT_TYPEMASK;
  return base == VT_VARIANT || (base > VT_NULL && IsKnownVariantType(base));
}

}  // namespace platform
