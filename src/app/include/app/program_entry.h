// The process from its first instruction to its exit.
#pragma once

#include "platform.h"

namespace app {

// Exit code when the thread's runtime state cannot be created.
inline constexpr UINT kStartupFailedExitCode = 255;

using WinMainRoutine = int(WINAPI*)(HINSTANCE module, HINSTANCE previous, LPSTR commandTail, int show);

// Start-up, one call of winMain, shutdown; gives the exit code: winMain's
// result, or kStartupFailedExitCode without calling winMain.
UINT RunProgram(WinMainRoutine winMain);

// The entry point: takes no arguments and ends the process with
// ExitProcess and the exit code of RunProgram with WinMain.
[[noreturn]] void ProgramEntry();

}  // namespace app
