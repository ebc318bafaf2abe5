// Reaching a class object and creating instances: first what this process
// registered, then the server that the class registry names.
#include "class_objects.h"
#include "class_registry.h"
#include "com_ref.h"
#include "inproc_server.h"
#include "platform.h"
#include "remote_seams.h"

using namespace platform;

namespace {

HRESULT GetRegisteredServerClassObject(REFCLSID rclsid, DWORD context, REFIID riid, void** ppv) {
  std::optional<ClassEntry> entry = FindClassByClsid(rclsid);
  if (!entry) return REGDB_E_CLASSNOTREG;
  switch (entry->kind) {
    case ServerKind::kInproc:
      if (context & CLSCTX_INPROC_SERVER) return GetInprocClassObject(*entry, riid, ppv);
      break;
    case ServerKind::kLocal:
      if (context & CLSCTX_LOCAL_SERVER) return GetLocalServerClassObject(*entry, riid, ppv);
      break;
    case ServerKind::kRegisteredInProcess:
      break;
  }
  return REGDB_E_CLASSNOTREG;
}

}  // namespace

extern "C" HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv) {
  if (ppv == nullptr) return E_INVALIDARG;
  *ppv = nullptr;
  if (CurrentApartment() == 0) return CO_E_NOTINITIALIZED;
  if (ComRef<IUnknown> registered = FindClassObject(rclsid, dwClsContext)) return registered->QueryInterface(riid, ppv);
  return GetRegisteredServerClassObject(rclsid, dwClsContext, riid, ppv);
}

extern "C" HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid,
                                    LPVOID* ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  void* factoryPointer = nullptr;
  HRESULT result = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, &factoryPointer);
  if (FAILED(result)) return result;
  auto factory = ComRef<IClassFactory>::Adopt(static_cast<IClassFactory*>(factoryPointer));
  result = factory->CreateInstance(pUnkOuter, riid, ppv);
  if (FAILED(result)) *ppv = nullptr;
  return result;
}
