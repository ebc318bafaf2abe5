// VARIANTs, BSTRs and GUIDs in and out of their wire form. An interface
// pointer leaves as a capability (a stub owning one reference) and arrives
// as a proxy holding one reference.
#pragma once

#include "remote_apartment.h"

namespace platform::remote {

void GuidToWire(REFGUID guid, wire::Guid::Builder out);
// False when the wire holds no 16-byte GUID.
bool GuidFromWire(wire::Guid::Reader in, GUID& guid);

void BstrToWire(BSTR text, wire::Bstr::Builder out);
// The BSTR the wire holds (null for a null BSTR); false when memory ran out.
bool BstrFromWire(wire::Bstr::Reader in, BSTR& text);

class DispatchProxy;

// A received capability as a new proxy with one reference; null for a null
// capability.
DispatchProxy* ProxyFromWire(wire::Object::Client capability, Link& link, bool givesDispatch);

// DISP_E_BADVARTYPE for a value that does not cross (by-reference values,
// arrays, decimals).
HRESULT VariantToWire(const VARIANT& value, wire::Variant::Builder out, Link& link);

// Fills `value`, which the caller has emptied; E_OUTOFMEMORY leaves it empty.
HRESULT VariantFromWire(wire::Variant::Reader in, VARIANT& value, Link& link);

}  // namespace platform::remote
