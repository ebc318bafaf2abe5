// Which VARTYPEs this layer takes, from the table of VARIANT types.
#pragma once

#include "platform.h"
#include "platform/variant_reference.h"
#include "platform/variant_type_table.h"

namespace platform {

// A type a VARIANT may hold by value or by reference, arrays aside. A
// reference to VT_EMPTY or VT_NULL is known, though no reference may name
// them: reading through one is then a type mismatch, as VariantChangeType
// answers, rather than a bad type.
inline bool IsKnownVariantType(VARTYPE vt) {
  if (vt & (VT_ARRAY | VT_VECTOR | VT_RESERVED)) return false;
  const VariantTypeFacts* facts = VariantTypeOf(vt & ~VT_BYREF);
  if (facts == nullptr) return false;
  return (vt & VT_BYREF) ? facts->byReference || facts->kind == VariantValueKind::kNone : facts->byValue;
}

// A SAFEARRAY of a type an element may have, by value or by reference.
inline bool IsKnownArrayType(VARTYPE vt) {
  if (!(vt & VT_ARRAY) || (vt & (VT_VECTOR | VT_RESERVED))) return false;
  const VariantTypeFacts* facts = VariantTypeOf(vt & VT_TYPEMASK);
  return facts != nullptr && facts->inArray;
}

}  // namespace platform
