// Type information for an IDispatch from a description of its members, as
// CreateDispTypeInfo makes it, for the layer's own use where more is known
// than INTERFACEDATA says: the type's own name and its parameters' flags.
#pragma once

#include <string>
#include <vector>

#include "platform.h"

namespace platform {

struct FunctionData {
  std::u16string name;
  std::vector<std::u16string> parameterNames;
  std::vector<VARTYPE> parameterTypes;
  DISPID id;
  UINT vtableIndex;
  CALLCONV callingConvention;
  WORD kind;
  VARTYPE result;
  // PARAMFLAG_* of each parameter; none given reads as 0.
  std::vector<USHORT> parameterFlags = {};
};

struct InterfaceData {
  LCID locale;
  std::vector<FunctionData> functions;
  // What GetDocumentation(MEMBERID_NIL) names; CreateDispTypeInfo's is empty.
  std::u16string name = {};
};

// The interface listing the members (what CreateDispTypeInfo's coclass
// implements), with one reference for the caller.
HRESULT CreateInterfaceTypeInfo(InterfaceData data, ITypeInfo** info);

}  // namespace platform
