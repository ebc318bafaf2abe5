// The floor of a call across processes: a request and its reply of the size
// of a cell put's Invoke on the wire, over a Unix socket pair, to a process
// that echoes it.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace bench {

class EchoProcess {
 public:
  static constexpr std::size_t kMessageBytes = 160;

  EchoProcess();
  ~EchoProcess();
  EchoProcess(const EchoProcess&) = delete;
  EchoProcess& operator=(const EchoProcess&) = delete;

  // One request written and its echo read back; false once the echo is gone.
  bool RoundTrip();

 private:
  pid_t pid_ = -1;
  int socket_ = -1;
};

}  // namespace bench
