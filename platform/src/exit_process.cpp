// Ending the process. Windows runs the detach code of its libraries, which
// flushes the C runtime's streams, but no destructor or exit handler of the
// program; flushing stdio and then _Exit does the same here.
#include <cstdio>
#include <cstdlib>

#include "platform.h"

extern "C" [[noreturn]] void ExitProcess(UINT uExitCode) {
  std::fflush(nullptr);
  std::_Exit(static_cast<int>(uExitCode));
}
