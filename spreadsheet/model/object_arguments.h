// An object of this server given as an argument (Worksheets.Add's After, a
// Range's corner, Address's RelativeTo), by value or by reference to a
// VARIANT.
#pragma once

#include "dispatch_object.h"

namespace model {

// Null for anything that is not an Object of this server.
template <class Object>
ComPtr<Object> ObjectArgument(const VARIANT& argument) {
  const VARIANT& plain =
      argument.vt == (VT_BYREF | VT_VARIANT) && argument.pvarVal != nullptr ? *argument.pvarVal : argument;
  return plain.vt == VT_DISPATCH ? ServerObjectOf<Object>(plain.pdispVal) : ComPtr<Object>();
}

}  // namespace model
