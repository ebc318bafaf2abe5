// The command line of spreadsheet_server.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/server_settings.h"

namespace host {

struct ServerOptions {
  bool help = false;
  // Only says where the running object table is, or why there is none.
  bool tableFolder = false;
  // Started by COM for automation: serve the class until no client holds a
  // reference. Otherwise started by a user: run as the instance clients
  // attach to until one calls Quit.
  bool embedding = false;
  model::ServerSettings settings;
  // For tests: when this many calls have been served and the next one
  // arrives, the process ends abruptly, as a crash would, or hangs for good.
  std::optional<long> exitAfterCalls;
  std::optional<long> hangAfterCalls;
};

// The options, or the reason they are wrong in `error`. Relative folders
// and files are taken from the current directory.
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& arguments, std::string& error);

extern const char* const kServerUsage;

}  // namespace host
