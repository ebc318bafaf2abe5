#include "other_user.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace process_test {

std::filesystem::path OpenLinkTo(const std::filesystem::path& socket, const std::filesystem::path& open) {
  std::filesystem::create_directory(open);
  std::filesystem::permissions(open.parent_path(), std::filesystem::perms::all);
  std::filesystem::permissions(open, std::filesystem::perms::all);
  std::filesystem::path link = open / "server.sock";
  std::filesystem::create_hard_link(socket, link);
  std::filesystem::permissions(link, std::filesystem::perms::all);
  return link;
}

PeerOutcome ConnectAs(uid_t user, const std::filesystem::path& socket) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socket.native().size() >= sizeof address.sun_path) return PeerOutcome::noConnection;
  std::strcpy(address.sun_path, socket.c_str());
  pid_t child = fork();
  if (child == 0) {
    if (setgid(user) != 0 || setuid(user) != 0) _exit(2);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(2);
    timeval wait{0, 500'000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char byte;
    _exit(read(fd, &byte, 1) == 0 ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return PeerOutcome::noConnection;
  switch (WEXITSTATUS(status)) {
    case 0: return PeerOutcome::closed;
    case 1: return PeerOutcome::keptOpen;
    default: return PeerOutcome::noConnection;
  }
}

}  // namespace process_test
