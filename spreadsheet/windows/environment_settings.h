// The server's settings in a Windows process, taken from its environment:
//   XLFILL_WORKING_FOLDER  the folder relative SaveAs names resolve against
//                          (default: the current folder when the server starts)
//   XLFILL_TRACE_FILE      the conversation trace, one JSON line per call
//                          (default: no trace)
// Both are Windows paths; under Wine a Unix path is written as Z:\... .
#pragma once

#include "model/server_settings.h"

namespace windows {

model::ServerSettings SettingsFromEnvironment();

}  // namespace windows
