// spreadsheet_server.exe serving in its own process. Calls arrive through
// COM on this thread's message loop (a single-threaded apartment), and the
// Application is put in the system's running object table, so that other
// processes find it with GetActiveObject and GetObject.
#pragma once

#include "model/spreadsheet_server.h"

namespace windows {

// Started by COM (-Embedding): the class object is offered for single use, so
// every client that creates an instance gets a process, and a working folder,
// of its own. The first Application it makes is the running instance, weakly:
// the table does not keep it alive. The process ends when no client holds a
// reference any more (after the first client came, or after Quit), at the
// latest a few seconds after Quit, or when no client came within the
// first-client bound.
int ServeEmbedding(model::ServerSettings settings);

// Started by a user: its own Application is the running instance until a
// client calls Quit; the process then ends once no client holds a reference,
// at the latest a few seconds after Quit.
// Refuses (exit code 1) when the class is running already.
//
// Both give the exit code; a server that cannot be made says why and gives 1.
int ServeRunningInstance(const model::ServerSettings& settings);

}  // namespace windows
