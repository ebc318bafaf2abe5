#include "running_objects.h"

#include "registration_table.h"
#include "remote_seams.h"

namespace platform {
namespace {

RegistrationTable& RunningObjects() {
  static auto* table = new RegistrationTable;
  return *table;
}

}  // namespace

void RevokeApartmentRunningObjects(ApartmentId apartment) {
  for (const Registration& entry : RunningObjects().RemoveApartment(apartment)) WithdrawRunningObject(entry.cookie);
}

}  // namespace platform

using namespace platform;

// Weak and strong registrations both hold a reference here: without one the
// table could hand out an object that is already gone.
extern "C" HRESULT RegisterActiveObject(IUnknown* punk, REFCLSID rclsid, DWORD dwFlags, DWORD* pdwRegister) {
  if (pdwRegister != nullptr) *pdwRegister = 0;
  if (punk == nullptr || pdwRegister == nullptr) return E_INVALIDARG;
  if (CurrentApartment() == 0) return CO_E_NOTINITIALIZED;
  bool alreadyRunning = static_cast<bool>(RunningObjects().Find(rclsid, 0));
  DWORD cookie = RunningObjects().Add({0, CurrentApartment(), rclsid, 0, dwFlags, ComPtr<IUnknown>::Share(punk)});
  HRESULT published = PublishRunningObject(rclsid, punk, cookie);
  if (FAILED(published)) {
    RunningObjects().Remove(cookie);
    return published;
  }
  *pdwRegister = cookie;
  return alreadyRunning ? MK_S_MONIKERALREADYREGISTERED : S_OK;
}

extern "C" HRESULT RevokeActiveObject(DWORD dwRegister, void*) {
  if (CurrentApartment() == 0) return CO_E_NOTINITIALIZED;
  if (!RunningObjects().Remove(dwRegister)) return E_INVALIDARG;
  WithdrawRunningObject(dwRegister);
  return S_OK;
}

extern "C" HRESULT GetActiveObject(REFCLSID rclsid, void*, IUnknown** ppunk) {
  if (ppunk == nullptr) return E_INVALIDARG;
  *ppunk = nullptr;
  if (CurrentApartment() == 0) return CO_E_NOTINITIALIZED;
  if (ComPtr<IUnknown> local = RunningObjects().Find(rclsid, 0)) {
    *ppunk = local.Detach();
    return S_OK;
  }
  return LookupRunningObject(rclsid, ppunk);
}
