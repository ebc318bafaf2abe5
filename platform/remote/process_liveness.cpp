#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include "remote/cross_process.h"

namespace remote {

namespace {

// When the machine started, in seconds since the epoch; 0 when unknown.
long long BootTime() {
  std::ifstream stat("/proc/stat");
  for (std::string key; stat >> key;) {
    if (key == "btime") {
      long long seconds = 0;
      stat >> seconds;
      return seconds;
    }
    stat.ignore(1 << 20, '\n');
  }
  return 0;
}

}  // namespace

bool ProcessRunsSince(pid_t pid, time_t made) {
  if (pid <= 0) return false;
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(file, text)) return kill(pid, 0) == 0 || errno == EPERM;
  // The fields after the parenthesised name: state first, the start time
  // (clock ticks after boot) the 20th.
  auto close = text.rfind(')');
  if (close == std::string::npos) return true;
  std::istringstream fields(text.substr(close + 1));
  std::string state;
  fields >> state;
  if (state == "Z" || state == "X" || state == "x") return false;
  std::string skipped;
  for (int field = 0; field < 18; ++field) fields >> skipped;
  unsigned long long startTicks = 0;
  long long boot = BootTime();
  long ticks = sysconf(_SC_CLK_TCK);
  if (!(fields >> startTicks) || boot == 0 || ticks <= 0) return true;
  // A second of slack for the boot time's rounding.
  long long started = boot + static_cast<long long>(startTicks / static_cast<unsigned long long>(ticks));
  return started <= static_cast<long long>(made) + 1;
}

}  // namespace remote
