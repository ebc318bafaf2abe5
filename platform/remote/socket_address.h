// The address of a Unix-domain socket in the running object table's folder.
// A path longer than an address holds (107 bytes) is reached through a
// descriptor of its folder, as /proc/self/fd/N/<name>: the socket stays
// where the table's checks apply, however deep that folder lies.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <string>

namespace remote {

class SocketAddress {
 public:
  explicit SocketAddress(const std::string& path);
  ~SocketAddress();
  SocketAddress(const SocketAddress&) = delete;
  SocketAddress& operator=(const SocketAddress&) = delete;

  // False when the path cannot be addressed at all (its folder cannot be
  // opened, or even its name is too long).
  bool Usable() const { return usable_; }
  const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&address_); }
  socklen_t Size() const { return sizeof address_; }

 private:
  sockaddr_un address_{};
  int folder_ = -1;  // held open while the address is in use
  bool usable_ = false;
};

}  // namespace remote
