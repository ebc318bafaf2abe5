// What spreadsheet_server.exe is asked to do, read from its command line the
// way Windows servers read theirs: one switch, introduced by '/' or '-', in
// any letter case.
//
//   (none)          started by a user: serve as the running instance
//   -Embedding      started by COM to serve the class ("-Automation" too)
//   /RegServer      register as the class's local server, then end
//   /UnregServer    take that registration back, then end
#pragma once

#include <string_view>

namespace windows {

enum class ServerCommand { kRunningInstance, kEmbedding, kRegister, kUnregister, kUnknown };

// The command line without the program's own name, as WinMain receives it.
ServerCommand ParseServerCommand(std::wstring_view arguments);

}  // namespace windows
