/*
 * Builds one prefixed line and writes it to the debugger first, so a missing standard error does
 * not lose it.
 */
#include "server_report.h"

#include <windows.h>

namespace windows {

void ReportError(const std::string& message) {
  std::string line = "spreadsheet_server: " + message + "\n";
  OutputDebugStringA(line.c_str());
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  // Null means the process has no such handle.
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace windows
