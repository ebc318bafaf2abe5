// In-process servers: shared libraries that export DllGetClassObject.
#pragma once

#include "class_registry.h"
#include "platform.h"

namespace platform {

// Loads entry.path once for the life of the process and asks its
// DllGetClassObject for the class object.
HRESULT GetInprocClassObject(const ClassEntry& entry, REFIID riid, void** ppv);

}  // namespace platform
