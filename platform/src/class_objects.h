// The class objects that this process registered with CoRegisterClassObject.
#pragma once

#include "apartment.h"
#include "platform/com_ptr.h"
#include "platform.h"

namespace platform {

// A class object registered for a context that shares a bit with `context`.
ComPtr<IUnknown> FindClassObject(REFCLSID clsid, DWORD context);

// The apartment is closing: its class objects are revoked.
void RevokeApartmentClassObjects(ApartmentId apartment);

}  // namespace platform
