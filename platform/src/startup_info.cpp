// Start-up information. Linux has no such block, so the show-window value a
// Windows parent would pass comes from the environment: XLFILL_SHOW_WINDOW=N
// (decimal, 0 to 65535) sets STARTF_USESHOWWINDOW and wShowWindow N;
// without it, or with any other text, dwFlags is 0.
#include <cstdlib>
#include <cstring>

#include "platform.h"

namespace {

bool ReadShowWindow(WORD& value) {
  const char* text = std::getenv("XLFILL_SHOW_WINDOW");
  if (text == nullptr || *text == '\0') return false;
  unsigned long number = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    number = number * 10 + static_cast<unsigned long>(*c - '0');
    if (number > 0xFFFF) return false;
  }
  value = static_cast<WORD>(number);
  return true;
}

}  // namespace

extern "C" void GetStartupInfoA(LPSTARTUPINFOA lpStartupInfo) {
  if (lpStartupInfo == nullptr) return;
  std::memset(lpStartupInfo, 0, sizeof *lpStartupInfo);
  lpStartupInfo->cb = sizeof *lpStartupInfo;
  WORD showWindow = 0;
  if (ReadShowWindow(showWindow)) {
    lpStartupInfo->dwFlags = STARTF_USESHOWWINDOW;
    lpStartupInfo->wShowWindow = showWindow;
  }
}
