// Where spreadsheet_server.exe says why it cannot do what it was asked: the
// debugger's output (under Wine: WINEDEBUG=+debugstr) and, when the process
// has one, its standard error.
#pragma once

#include <string>

namespace windows {

void ReportError(const std::string& message);

}  // namespace windows
