// VARIANTs, BSTRs and GUIDs in and out of their wire form. An interface
// pointer leaves as a capability (a stub owning one reference) and arrives
// as a proxy holding one reference, or, where it is one of the receiver's
// own objects coming back, as that object with a new reference.
#pragma once

#include "remote_apartment.h"

namespace remote {

void GuidToWire(REFGUID guid, wire::Guid::Builder out);
// False when the wire holds no 16-byte GUID.
bool GuidFromWire(wire::Guid::Reader in, GUID& guid);

void BstrToWire(BSTR text, wire::Bstr::Builder out);
// The BSTR the wire holds (null for a null BSTR); E_INVALIDARG for a text
// longer than any the object model keeps, E_OUTOFMEMORY when memory ran out.
HRESULT BstrFromWire(wire::Bstr::Reader in, BSTR& text);

class DispatchProxy;

// A received capability as its proxy with one new reference: the proxy
// that already stands for it on the link, else a new one; null for a null
// capability.
DispatchProxy* ProxyFromWire(wire::Object::Client capability, Link& link, bool givesDispatch);

// DISP_E_BADVARTYPE for a value that does not cross (by-reference values,
// decimals). An array crosses with its bounds and elements.
HRESULT VariantToWire(const VARIANT& value, wire::Variant::Builder out, Link& link);

// Fills `value`, which the caller has emptied; a failure leaves it empty.
HRESULT VariantFromWire(wire::Variant::Reader in, VARIANT& value, Link& link);

// Whether `value` holds an interface pointer, itself or among the elements
// of its array: sending or clearing it then touches that object's
// reference count.
bool HoldsObject(const VARIANT& value);

// An argument passed by reference (VT_BYREF) crosses as the value it points
// at, and what the callee leaves there comes back into the caller's storage,
// as for an [in, out] argument.
//
// The caller's side: the value `reference` points at, with `ref` saying how
// it is pointed at. DISP_E_BADVARTYPE for references that do not cross
// (arrays, decimals, a VARIANT that is a reference itself).
HRESULT ReferencedToWire(const VARIANT& reference, wire::Variant::Builder out, wire::RefArg::Builder ref,
                         Link& link);
// Puts the value back where `reference` points, releasing what it replaces;
// on failure the caller's value stays as it was.
HRESULT ReferencedFromWire(wire::Variant::Reader in, const VARIANT& reference, Link& link);

// The callee's side: turns `argument`, which holds the value, into a
// reference to `storage`, which takes the value over.
HRESULT ReferenceToStorage(VARIANT& argument, bool toVariant, VARIANT& storage);

}  // namespace remote
