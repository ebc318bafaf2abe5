// How a started local server tells the process that started it that it
// listens and has published its class: the starter hands it one end of a
// socket pair as a descriptor named in its environment, the server writes
// one byte there once ready and closes it. The starter waits on its end, so
// it connects once, at the moment the server is ready, and learns at once
// when the server ends before that (the pair then ends without the byte).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace remote {

// The environment variable that names the descriptor, and its number in the
// started server.
inline constexpr char kReadinessVariable[] = "XLFILL_READY_FD";
inline constexpr int kReadinessDescriptor = 3;

// The starter's end.
class ReadinessSignal {
 public:
  // Opens the pair; Usable() tells whether that worked.
  ReadinessSignal();
  ~ReadinessSignal();
  ReadinessSignal(const ReadinessSignal&) = delete;
  ReadinessSignal& operator=(const ReadinessSignal&) = delete;

  bool Usable() const { return starterEnd_ >= 0 && serverEnd_ >= 0; }
  // The descriptor to put at kReadinessDescriptor in the child.
  int ServerEnd() const { return serverEnd_; }
  // Once the child has it: the starter keeps only its own end, so that the
  // pair ends when the child does.
  void Handed();
  // True once the server says it is ready; false when it ended first, or
  // said nothing within `bound`.
  bool WaitReady(std::chrono::milliseconds bound);

 private:
  int starterEnd_ = -1;
  int serverEnd_ = -1;
};

// `environment` with the variable naming kReadinessDescriptor, in place of
// any value it had.
std::vector<std::string> EnvironmentWithReadiness(char** environment);

// The server's end: says it is ready, once, when a starter asked for it;
// nothing when it was started otherwise.
void AnnounceReadiness();

}  // namespace remote
