// The peak resident memory of this program since it started (not of what ran before the exec),
// which the table programs report as their last line for the benchmarks' memory figures.
#pragma once

#include <fstream>
#include <string>

namespace bench {

inline long PeakKib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace bench
