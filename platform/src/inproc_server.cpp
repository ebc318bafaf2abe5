#include "inproc_server.h"

#include <dlfcn.h>

namespace platform {

using DllGetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, LPVOID*);

HRESULT GetInprocClassObject(const ClassEntry& entry, REFIID riid, void** ppv) {
  *ppv = nullptr;
  // Never unloaded: objects of the library may outlive any count kept here.
  // dlopen keeps its own count, so opening an open library again is cheap.
  void* library = dlopen(entry.path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
  auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(dlsym(library, "DllGetClassObject"));
  if (getClassObject == nullptr) return CO_E_ERRORINDLL;
  HRESULT result = getClassObject(entry.clsid, riid, ppv);
  if (FAILED(result)) *ppv = nullptr;
  return result;
}

}  // namespace platform
