#include "connection_worker.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "answer_gate.h"
#include "wire_limits.h"

namespace remote {

ConnectionWorker::ConnectionWorker(int fd, Bootstrap bootstrap) : bootstrap_(std::move(bootstrap)), fd_(fd) {
  thread_ = std::thread([this] { Serve(); });
}

ConnectionWorker::~ConnectionWorker() {
  {
    std::lock_guard<std::mutex> guard(fdMutex_);
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
  }
  thread_.join();
}

void ConnectionWorker::Serve() {
  try {
    Run();
  } catch (const kj::Exception&) {
    // No event loop of its own (descriptors ran out): the client is
    // refused by closing, as past the bound.
  }
  Apartment::End();
  std::lock_guard<std::mutex> guard(fdMutex_);
  close(fd_);
  fd_ = -1;
  finished_ = true;
}

void ConnectionWorker::Run() {
  kj::AsyncIoContext& io = Apartment::Current().io();
  // No request may be larger than any member needs, and a client reading
  // no answers makes the server read no more of its calls.
  capnp::ReaderOptions bounded;
  bounded.traversalLimitInWords = kMaxMessageWords;
  auto link = kj::refcounted<Link>();
  static std::atomic<std::uint64_t> clientsServed{0};
  link->client = ++clientsServed;
  MessageChannel channel(io.unixEventPort, fd_);
  link->channel = &channel;
  capnp::TwoPartyVatNetwork network(channel, capnp::rpc::twoparty::Side::SERVER, bounded);
  AnswerGate gate(network, io.provider->getTimer());
  link->gate = &gate;
  auto rpc = kj::heap(capnp::makeRpcServer(network, bootstrap_(*link)));
  rpc->setFlowLimit(kMaxCallWordsInFlight);
  // Ends when the client closes or the connection breaks (the wait throws).
  network.onDisconnect().wait(io.waitScope);
  link->broken = true;
  link->gate = nullptr;
  link->channel = nullptr;
}

}  // namespace remote
