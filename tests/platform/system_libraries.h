// Where a test program runs: against this project's platform layer, or,
// built for Windows, against the system's own libraries, which under Wine
// are Wine's. Checks whose answers differ there say so beside them.
#pragma once

#include <cstdio>

#include "platform.h"

namespace platform_test {

inline bool UnderWine() {
#if defined(_WIN32)
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

// A check that Wine answers otherwise than Windows: made everywhere except
// under Wine, where the test prints why it is left out.
inline bool CheckedUnlessWine(const char* what, const char* why) {
  if (!UnderWine()) return true;
  std::printf("[ WINE     ] %s: not checked, %s\n", what, why);
  return false;
}

// A check of this layer's own answer where Windows gives none to compare
// (it crashes): made only against this layer.
inline bool CheckedOnlyHere(const char* what, const char* why) {
#if defined(_WIN32)
  std::printf("[ SYSTEM   ] %s: not checked, %s\n", what, why);
  return false;
#else
  (void)what;
  (void)why;
  return true;
#endif
}

}  // namespace platform_test
