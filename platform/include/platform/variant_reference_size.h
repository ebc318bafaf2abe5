// What a VT_BYREF VARIANT points at, by size. It needs nothing but the
// platform header's types, so the Windows build of the server uses it too.
#pragma once

#include <cstddef>

#include "platform.h"

// The size of what a VT_BYREF of this base type points at; 0 for a type
// that is not read through a reference as a plain value.
inline size_t VariantReferencedSize(VARTYPE base) {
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
