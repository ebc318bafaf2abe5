// A process that holds the spreadsheet server in-process and runs the fill
// program in it, from start-up to shutdown, as the program runs anywhere.
//
// usage: spreadsheet_program_host [TRACE_FILE]
// Files go to the current directory. Prints the server's lifetime after the
// program has shut down: "quit <0|1> references <N>".
#include <cstdio>

#include "app/program_entry.h"
#include "app/win_main.h"
#include "inproc/inproc_registration.h"

int main(int argc, char** argv) {
  CoInitialize(nullptr);
  model::ServerSettings settings;
  if (argc > 1) settings.traceFile = argv[1];
  int exitCode = 0;
  {
    inproc::InprocRegistration registration = inproc::RegisterSpreadsheetServer(settings);
    if (FAILED(registration.Result())) {
      std::fprintf(stderr, "cannot register the server: %s\n", registration.Error().c_str());
      CoUninitialize();
      return 2;
    }
    exitCode = static_cast<int>(app::RunProgram(WinMain));
    std::printf("quit %d references %ld\n", registration.Lifetime()->QuitCalled() ? 1 : 0,
                registration.Lifetime()->OutsideReferences());
  }
  CoUninitialize();
  return exitCode;
}
