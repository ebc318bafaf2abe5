// Reaching a class object and creating instances: first what this process
// registered, then the server that the class registry names.
#include "class_objects.h"
#include "class_registry.h"
#include "platform/com_ptr.h"
#include "inproc_server.h"
#include "platform.h"
#include "remote_seams.h"

using namespace platform;

namespace {

HRESULT CreateFromClassObject(IUnknown* classObject, IUnknown* outer, REFIID riid, void** ppv) {
  void* factoryPointer = nullptr;
  HRESULT result = classObject->QueryInterface(IID_IClassFactory, &factoryPointer);
  if (FAILED(result)) return result;
  auto factory = ComPtr<IClassFactory>::Adopt(static_cast<IClassFactory*>(factoryPointer));
  result = factory->CreateInstance(outer, riid, ppv);
  if (FAILED(result)) *ppv = nullptr;
  return result;
}

}  // namespace

extern "C" HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv) {
  if (ppv == nullptr) return E_INVALIDARG;
  *ppv = nullptr;
  if (CurrentApartment() == 0) return CO_E_NOTINITIALIZED;
  if (ComPtr<IUnknown> registered = FindClassObject(rclsid, dwClsContext)) return registered->QueryInterface(riid, ppv);
  // Class objects of `local` servers stay in their process; CoCreateInstance
  // reaches their instances.
  std::optional<ClassEntry> entry = FindClassByClsid(rclsid);
  if (entry && entry->kind == ServerKind::kInproc && (dwClsContext & CLSCTX_INPROC_SERVER))
    return GetInprocClassObject(*entry, riid, ppv);
  return REGDB_E_CLASSNOTREG;
}

extern "C" HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid,
                                    LPVOID* ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (CurrentApartment() == 0) return CO_E_NOTINITIALIZED;
  if (ComPtr<IUnknown> registered = FindClassObject(rclsid, dwClsContext))
    return CreateFromClassObject(registered.Get(), pUnkOuter, riid, ppv);

  std::optional<ClassEntry> entry = FindClassByClsid(rclsid);
  if (!entry) return REGDB_E_CLASSNOTREG;
  if (entry->kind == ServerKind::kInproc && (dwClsContext & CLSCTX_INPROC_SERVER)) {
    void* classObject = nullptr;
    HRESULT result = GetInprocClassObject(*entry, IID_IUnknown, &classObject);
    if (FAILED(result)) return result;
    return CreateFromClassObject(ComPtr<IUnknown>::Adopt(static_cast<IUnknown*>(classObject)).Get(), pUnkOuter,
                                 riid, ppv);
  }
  if (entry->kind == ServerKind::kLocal && (dwClsContext & CLSCTX_LOCAL_SERVER)) {
    // A local object cannot be aggregated: the outer object would span two processes.
    if (pUnkOuter != nullptr) return CLASS_E_NOAGGREGATION;
    return CreateLocalServerInstance(*entry, riid, ppv);
  }
  return REGDB_E_CLASSNOTREG;
}
