// No other process takes part: nothing is published, nothing is found, and a
// `local` server cannot be started.
#include "remote_seams.h"

namespace platform {

HRESULT CreateLocalServerInstance(const ClassEntry&, REFIID, void** ppv) {
  *ppv = nullptr;
  return CO_E_SERVER_EXEC_FAILURE;
}

HRESULT PublishClassObject(REFCLSID, IUnknown*, DWORD, DWORD) { return S_OK; }
void WithdrawClassObject(DWORD) {}

HRESULT PublishRunningObject(REFCLSID, IUnknown*, DWORD) { return S_OK; }
void WithdrawRunningObject(DWORD) {}

HRESULT LookupRunningObject(REFCLSID, IUnknown** object) {
  *object = nullptr;
  return MK_E_UNAVAILABLE;
}

void DisconnectApartment(ApartmentId) {}

}  // namespace platform
