// The class objects that this process registered with CoRegisterClassObject.
#pragma once

#include "apartment.h"
#include "com_ref.h"
#include "platform.h"

namespace platform {

// A class object registered for a context that shares a bit with `context`.
ComRef<IUnknown> FindClassObject(REFCLSID clsid, DWORD context);

// The apartment is closing: its class objects are revoked.
void RevokeApartmentClassObjects(ApartmentId apartment);

}  // namespace platform
