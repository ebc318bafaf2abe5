#include "connection_worker.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "answer_gate.h"
#include "wire_limits.h"

namespace remote {

namespace {

// A delivery fails only with its connection, which the worker sees ending.
// kj's handler has no virtual destructor; the task set only refers to it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
struct ForgetFailures final : kj::TaskSet::ErrorHandler {
#pragma GCC diagnostic pop
  void taskFailed(kj::Exception&&) override {}
};

}  // namespace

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
  capnp::MallocMessageBuilder clientVat;
  clientVat.initRoot<capnp::rpc::twoparty::VatId>().setSide(capnp::rpc::twoparty::Side::CLIENT);
  link->caller = rpc->bootstrap(clientVat.getRoot<capnp::rpc::twoparty::VatId>()).castAs<wire::Caller>();
  ForgetFailures forgetFailures;
  kj::TaskSet deliveries(forgetFailures);
  link->deliveries = &deliveries;
  KJ_DEFER({
    link->deliveries = nullptr;
    link->caller = nullptr;
  });
  link->targets.Enable();
  Link& served = *link;
  channel.TakeDirectCalls(
      [&served](std::uint64_t target, capnp::MessageReader& call) { ServeDirectCall(served, target, call); });
  // However the wait ends (the client closes, or the connection breaks and
  // the wait throws), what outlives this frame no longer reaches its gate
  // and channel.
  KJ_DEFER({
    link->broken = true;
    link->gate = nullptr;
    link->channel = nullptr;
  });
  network.onDisconnect().wait(io.waitScope);
}

}  // namespace remote
