/*
 * Builds a socket address from a path, going through an open descriptor of the folder when the
 * path itself does not fit.
 */
#include "socket_address.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace remote {

namespace {

bool Fill(sockaddr_un& address, const std::string& path) {
  // The terminating zero needs a place too, so a path as long as the array is already too long.
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

SocketAddress::SocketAddress(const std::string& path) {
  if (Fill(address_, path)) {
    usable_ = true;
    return;
  }
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return;
  // For "/name" the folder is the root itself, not an empty string.
  std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  folder_ = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) return;
  usable_ = Fill(address_, "/proc/self/fd/" + std::to_string(folder_) + path.substr(slash));
}

SocketAddress::~SocketAddress() {
  if (folder_ >= 0) close(folder_);
}

}  // namespace remote
