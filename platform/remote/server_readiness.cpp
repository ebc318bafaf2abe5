/*
 * Carries a single byte from a started server back to its starter over a socket pair. The starter
 * makes a ReadinessSignal, gives the child its server end and the changed environment, calls
 * Handed and then WaitReady; the server calls AnnounceReadiness. Without Handed, the starter's own
 * copy of the server end would keep the pair open, and a server that died would be noticed only
 * when the bound runs out.
 */
#include "server_readiness.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace remote {

ReadinessSignal::ReadinessSignal() {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
  starterEnd_ = ends[0];
  serverEnd_ = ends[1];
}

ReadinessSignal::~ReadinessSignal() {
  if (starterEnd_ >= 0) close(starterEnd_);
  Handed();
}

void ReadinessSignal::Handed() {
  if (serverEnd_ >= 0) close(serverEnd_);
  // The reset lets the destructor call this again without closing a number that may since belong
  // to another file.
  serverEnd_ = -1;
}

bool ReadinessSignal::WaitReady(std::chrono::milliseconds bound) {
  auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    // Worked out anew each round, so interrupted calls do not lengthen the wait. Less than a
    // millisecond left counts as none.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd watched{starterEnd_, POLLIN, 0};
    int ready = poll(&watched, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char said = 0;
    ssize_t got = recv(starterEnd_, &said, 1, 0);
    if (got < 0 && errno == EINTR) continue;
    // Zero bytes means the server's end closed without a word.
    return got == 1;
  }
}

std::vector<std::string> EnvironmentWithReadiness(char** environment) {
  std::string prefix = std::string(kReadinessVariable) + "=";
  std::vector<std::string> result;
  // The prefix includes the "=", so variables whose names merely begin alike are kept.
  for (char** entry = environment; entry != nullptr && *entry != nullptr; ++entry)
    if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0) result.emplace_back(*entry);
  result.push_back(prefix + std::to_string(kReadinessDescriptor));
  return result;
}

void AnnounceReadiness() {
  static std::once_flag announced;
  std::call_once(announced, [] {
    const char* named = std::getenv(kReadinessVariable);
    if (named == nullptr || std::strcmp(named, std::to_string(kReadinessDescriptor).c_str()) != 0) return;
    // Only the socket a starter handed over is written to, never whatever
    // else the descriptor may be in a process started otherwise.
    struct stat status{};
    if (fstat(kReadinessDescriptor, &status) != 0 || !S_ISSOCK(status.st_mode)) return;
    // MSG_NOSIGNAL keeps a starter that has gone away from ending the server with SIGPIPE.
    char ready = 1;
    (void)send(kReadinessDescriptor, &ready, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    close(kReadinessDescriptor);
  });
}

}  // namespace remote
