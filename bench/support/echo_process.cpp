/*
 * Forks a child that sends back each fixed-size message it gets over a stream socket pair; both
 * sides share one exchange routine and differ only in whether they write first.
 */
#include "echo_process.h"

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {
namespace {

constexpr std::size_t kMessageBytes = EchoProcess::kMessageBytes;

// A whole message written then read back, or read then written back.
bool Exchange(int socket, char* message, bool writeFirst) {
  auto writeAll = [&] { return write(socket, message, kMessageBytes) == static_cast<ssize_t>(kMessageBytes); };
  if (writeFirst && !writeAll()) return false;
  // A stream may deliver a message in pieces, say 100 bytes and then 60, so reads add up until all
  // 160 are in.
  for (std::size_t got = 0; got < kMessageBytes;) {
    const ssize_t n = read(socket, message + got, kMessageBytes - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return writeFirst || writeAll();
}

}  // namespace

EchoProcess::EchoProcess() {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(pair[0]);
    char buffer[kMessageBytes];
    for (;;) {
      if (!Exchange(pair[1], buffer, false)) _exit(0);
    }
  }
  close(pair[1]);
  socket_ = pair[0];
}

EchoProcess::~EchoProcess() {
  // Closing comes first: the child leaves its loop when its read finds the stream ended, so
  // waiting before that would not return.
  if (socket_ >= 0) close(socket_);
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

bool EchoProcess::RoundTrip() {
  char message[kMessageBytes] = {};
  return socket_ >= 0 && Exchange(socket_, message, true);
}

}  // namespace bench
