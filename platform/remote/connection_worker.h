// One client connection served on a thread of its own, with an event loop
// of its own, so that a client whose call takes long holds up no other
// client's connection (their calls still reach the objects one at a time,
// under the served objects' lock).
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "dispatch.capnp.h"
#include "remote_apartment.h"

namespace remote {

class ConnectionWorker {
 public:
  // What the client finds on the socket, made on the worker's thread for
  // the connection's link.
  using Bootstrap = std::function<wire::ObjectServer::Client(Link& link)>;

  // Serves the connected socket `fd`, which it takes over.
  ConnectionWorker(int fd, Bootstrap bootstrap);
  // Cuts the connection off, so that the stubs release what the client
  // held, and waits for the thread to end.
  ~ConnectionWorker();

  bool Finished() const { return finished_; }

 private:
  void Serve();
  void Run();

  Bootstrap bootstrap_;
  std::mutex fdMutex_;
  int fd_;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace remote
