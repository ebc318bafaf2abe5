// What regsvr32 calls in the server DLL: it names itself as the in-process
// server of the class, or takes that back.
#include <new>

#include <olectl.h>
#include <windows.h>

#include "class_registration.h"

extern "C" HRESULT WINAPI DllRegisterServer() {
  try {
    HRESULT hr = windows::WriteClassRegistration(windows::ServerModule::kInProcess,
                                                     windows::ThisModulePath());
    return SUCCEEDED(hr) ? S_OK : SELFREG_E_CLASS;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

extern "C" HRESULT WINAPI DllUnregisterServer() {
  try {
    HRESULT hr = windows::RemoveClassRegistration(windows::ServerModule::kInProcess);
    return SUCCEEDED(hr) ? S_OK : SELFREG_E_CLASS;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}
