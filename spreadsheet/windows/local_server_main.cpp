// spreadsheet_server.exe: the spreadsheet application as a local COM server,
// in a process of its own, as the application it stands for is.
#include <new>

#include <windows.h>

#include "class_registration.h"
#include "environment_settings.h"
#include "local_server.h"
#include "server_command.h"
#include "server_report.h"

namespace windows {
namespace {

int Register(ServerCommand command) {
  HRESULT hr = command == ServerCommand::kRegister
                   ? WriteClassRegistration(ServerModule::kLocal, ThisModulePath())
                   : RemoveClassRegistration(ServerModule::kLocal);
  if (SUCCEEDED(hr)) return 0;
  ReportError(command == ServerCommand::kRegister ? "cannot register the class" : "cannot unregister the class");
  return 1;
}

int Serve(ServerCommand command) {
  if (FAILED(CoInitialize(nullptr))) {
    ReportError("cannot enter a COM apartment");
    return 1;
  }
  // The apartment is left to the end of the process, never torn down with
  // CoUninitialize: that waits for every call the system's COM has taken in,
  // and a call that came after the loop stopped dispatching is never handed
  // to this thread, so under Wine the server hung there for ever, unseen.
  return command == ServerCommand::kEmbedding ? ServeEmbedding(SettingsFromEnvironment())
                                              : ServeRunningInstance(SettingsFromEnvironment());
}

int Run(const wchar_t* arguments) {
  ServerCommand command = ParseServerCommand(arguments);
  switch (command) {
    case ServerCommand::kRegister:
    case ServerCommand::kUnregister:
      return Register(command);
    case ServerCommand::kEmbedding:
    case ServerCommand::kRunningInstance:
      return Serve(command);
    case ServerCommand::kUnknown:
      break;
  }
  ReportError("unknown command line; the server takes one of /RegServer, /UnregServer, -Embedding or nothing");
  return 2;
}

}  // namespace
}  // namespace windows

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
  try {
    return windows::Run(arguments);
  } catch (const std::bad_alloc&) {
    windows::ReportError("out of memory");
    return 1;
  } catch (...) {
    windows::ReportError("failed unexpectedly");
    return 1;
  }
}
