// What COM does beyond this process. The in-process layer calls these at the
// points where Windows would reach another process; remote_stubs.cpp gives
// them the answers of a machine where no other process takes part.
#pragma once

#include "apartment.h"
#include "class_registry.h"
#include "platform.h"

namespace platform {

// A new instance of a `local` registry entry's class: from a server that
// already offers the class, or else from entry.path started with -Embedding
// and waited for, with a bound. CO_E_SERVER_EXEC_FAILURE when no server
// comes up.
HRESULT CreateLocalServerInstance(const ClassEntry& entry, REFIID riid, void** ppv);

// A class object registered with CLSCTX_LOCAL_SERVER becomes reachable by
// other processes until it is withdrawn under the same cookie.
HRESULT PublishClassObject(REFCLSID clsid, IUnknown* classObject, DWORD flags, DWORD cookie);
void WithdrawClassObject(DWORD cookie);

// The per-user running object table.
HRESULT PublishRunningObject(REFCLSID clsid, IUnknown* object, DWORD cookie);
void WithdrawRunningObject(DWORD cookie);
// MK_E_UNAVAILABLE when no other process runs an instance.
HRESULT LookupRunningObject(REFCLSID clsid, IUnknown** object);

// The apartment's last CoUninitialize: close every connection it holds to
// other processes and every connection they hold to its objects.
void DisconnectApartment(ApartmentId apartment);

}  // namespace platform
