// The process from its first instruction to its exit.
#pragma once

#include "platform.h"

// Exit code when the thread's runtime state cannot be created.
inline constexpr UINT kStartupFailedExitCode = 255;

// Start-up, one call of WinMain, shutdown; gives the exit code: WinMain's
// result, or kStartupFailedExitCode without calling WinMain.
UINT RunProgram();

// The entry point: takes no arguments and ends the process with
// ExitProcess and RunProgram's exit code.
[[noreturn]] void ProgramEntry();
