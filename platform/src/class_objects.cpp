#include "class_objects.h"

#include "registration_table.h"
#include "remote_seams.h"

namespace platform {
namespace {

// Lives as long as the process: objects still registered at exit stay so.
RegistrationTable& ClassObjects() {
  static auto* table = new RegistrationTable;
  return *table;
}

void Withdraw(const Registration& entry) {
  if (entry.context & CLSCTX_LOCAL_SERVER) WithdrawClassObject(entry.cookie);
}

}  // namespace

ComPtr<IUnknown> FindClassObject(REFCLSID clsid, DWORD context) { return ClassObjects().Find(clsid, context); }

void RevokeApartmentClassObjects(ApartmentId apartment) {
  for (const Registration& entry : ClassObjects().RemoveApartment(apartment)) Withdraw(entry);
}

}  // namespace platform

using namespace platform;

extern "C" HRESULT CoRegisterClassObject(REFCLSID rclsid, IUnknown* pUnk, DWORD dwClsContext, DWORD flags,
                                         LPDWORD lpdwRegister) {
  if (lpdwRegister != nullptr) *lpdwRegister = 0;
  if (pUnk == nullptr || lpdwRegister == nullptr) return E_INVALIDARG;
  if (CurrentApartment() == 0) return CO_E_NOTINITIALIZED;
  DWORD cookie = ClassObjects().Add(
      {0, CurrentApartment(), rclsid, dwClsContext, flags, ComPtr<IUnknown>::Share(pUnk)});
  if (dwClsContext & CLSCTX_LOCAL_SERVER) {
    HRESULT published = PublishClassObject(rclsid, pUnk, flags, cookie);
    if (FAILED(published)) {
      ClassObjects().Remove(cookie);
      return published;
    }
  }
  *lpdwRegister = cookie;
  return S_OK;
}

extern "C" HRESULT CoRevokeClassObject(DWORD dwRegister) {
  if (CurrentApartment() == 0) return CO_E_NOTINITIALIZED;
  std::optional<Registration> removed = ClassObjects().Remove(dwRegister);
  if (!removed) return CO_E_OBJNOTREG;
  Withdraw(*removed);
  return S_OK;
}
