// The show-window value handed to WinMain.
#pragma once

#include "platform.h"

namespace app {

// wShowWindow, zero-extended, when the starter asked for it through
// STARTF_USESHOWWINDOW; otherwise SW_SHOWDEFAULT (10).
int ShowWindowValue(const STARTUPINFOA& startupInfo);

}  // namespace app
