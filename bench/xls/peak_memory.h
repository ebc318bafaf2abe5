// The peak resident memory of this program since it started (not of what ran before the exec),
// which the table programs report as their last line for the benchmarks' memory figures.
#pragma once

#include <cstdio>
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

// The peak memory a table program run with `argument` reports of itself ("peak_kib N"), or -1:
// the kernel's figure for a child would count the memory of the benchmark, whose copy it starts as.
inline long ReportedPeakKib(const std::string& program, const std::string& argument) {
  FILE* output = popen((program + " '" + argument + "'").c_str(), "r");
  long kib = -1;
  if (!output || std::fscanf(output, "peak_kib %ld", &kib) != 1) kib = -1;
  if (output) pclose(output);
  return kib;
}

}  // namespace bench
