// Module handles. The executable's handle is the address its image starts
// at, as on Windows; the linker marks it with __executable_start.
#include <dlfcn.h>

#include "platform.h"

extern "C" char __executable_start;

extern "C" HMODULE GetModuleHandleA(LPCSTR lpModuleName) {
  if (lpModuleName == nullptr) return reinterpret_cast<HMODULE>(&__executable_start);
  // A named module counts only when it is loaded already; like Windows,
  // asking adds no reference to it.
  void* library = dlopen(lpModuleName, RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  dlclose(library);
  return static_cast<HMODULE>(library);
}
