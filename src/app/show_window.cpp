#include "show_window.h"

namespace app {

int ShowWindowValue(const STARTUPINFOA& startupInfo) {
  if ((startupInfo.dwFlags & STARTF_USESHOWWINDOW) == 0) return SW_SHOWDEFAULT;
  return static_cast<int>(startupInfo.wShowWindow);
}

}  // namespace app
