#include "app/program_entry.h"

#include <cstring>

#include "app/win_main.h"
#include "command_tail.h"
#include "numtext/numeric_mode.h"
#include "numtext/random_generator.h"
#include "show_window.h"
#include "thread_state.h"

namespace app {

UINT RunProgram(WinMainRoutine winMain) {
  // A failure here only means that WinMain cannot reach the application.
  CoInitialize(nullptr);

  STARTUPINFOA startupInfo;
  std::memset(&startupInfo, 0, sizeof startupInfo);
  startupInfo.cb = sizeof startupInfo;  // 68 on the 32-bit target
  GetStartupInfoA(&startupInfo);
  int show = ShowWindowValue(startupInfo);
  LPSTR commandTail = SkipProgramName(GetCommandLineA());
  HINSTANCE module = GetModuleHandleA(nullptr);

  if (!CreateThreadState()) {
    CoUninitialize();
    return kStartupFailedExitCode;
  }
  numtext::ResetRandomGenerator();
  numtext::SetNumericMode();

  int result = winMain(module, nullptr, commandTail, show);

  // WinMain's references are still held; CoUninitialize closes them.
  FreeThreadState();
  CoUninitialize();
  return static_cast<UINT>(result);
}

void ProgramEntry() { ExitProcess(RunProgram(WinMain)); }

}  // namespace app
