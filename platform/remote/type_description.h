// An object's type information in its wire form: what the ITypeInfo tells
// of its functions (ids, kinds, names, parameter types and flags) and the
// type's own name. The receiving side builds an ITypeInfo of its own from it.
#pragma once

#include "remote_apartment.h"

namespace remote {

HRESULT TypeToWire(ITypeInfo* info, wire::TypeDescription::Builder out);

// Type information answering as the described one does for what the
// description holds; E_INVALIDARG for a description past what any object
// model takes.
HRESULT TypeFromWire(wire::TypeDescription::Reader in, ITypeInfo** info);

}  // namespace remote
