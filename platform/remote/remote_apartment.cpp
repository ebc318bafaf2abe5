#include "remote_apartment.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "dispatch_proxy.h"
#include "object_server.h"
#include "remote/cross_process.h"
#include "remote_seams.h"
#include "socket_address.h"

namespace remote {

namespace {

thread_local std::unique_ptr<Apartment> threadApartment;
thread_local std::chrono::milliseconds threadCallBound = kDefaultCallBound;

// A connected stream socket to `path`, or -1. A listener that accepts
// nothing (a hung server) lets its backlog fill, and connect would then wait
// for good; it waits `bound` at most.
int ConnectTo(const std::string& path, std::chrono::milliseconds bound) {
  SocketAddress address(path);
  if (!address.Usable()) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // A zero timeout would mean none at all.
  bound = std::max(bound, std::chrono::milliseconds(1));
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(bound);
  timeval wait{static_cast<time_t>(seconds.count()),
               static_cast<suseconds_t>(std::chrono::duration_cast<std::chrono::microseconds>(bound - seconds).count())};
  if (setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) != 0 ||
      connect(fd, address.Get(), address.Size()) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == geteuid();
}

HRESULT HresultOfFailure(const kj::Exception& failure) {
  return failure.getType() == kj::Exception::Type::DISCONNECTED ? RPC_E_DISCONNECTED : kServerFault;
}

Apartment& Apartment::Current() {
  if (!threadApartment) threadApartment.reset(new Apartment());
  return *threadApartment;
}

Apartment* Apartment::IfStarted() { return threadApartment.get(); }

void Apartment::End() {
  // Released first, so that nothing the teardown triggers finds a
  // half-destroyed apartment.
  std::unique_ptr<Apartment> ending = std::move(threadApartment);
}

Apartment::Apartment() : io_(kj::setupAsyncIo()), callBound_(threadCallBound) {}

Apartment::~Apartment() {
  for (DispatchProxy* proxy : proxies_) proxy->Disconnect();
  proxies_.clear();
  host_.reset();
  connections_.clear();
  retired_.clear();
}

Connection* Apartment::Connect(const std::string& socketPath) {
  auto known = connections_.find(socketPath);
  if (known != connections_.end()) {
    if (!known->second->link->broken) return known->second.get();
    retired_.push_back(std::move(known->second));
    connections_.erase(known);
  }
  int fd = ConnectTo(socketPath, callBound_);
  if (fd < 0) return nullptr;
  // The table's folder already keeps other users out; this keeps a socket
  // of theirs from ever being mistaken for a server of ours.
  if (!PeerIsThisUser(fd)) {
    close(fd);
    return nullptr;
  }
  auto connection = std::make_unique<Connection>();
  connection->socket = kj::AutoCloseFd(fd);
  connection->channel = kj::heap<MessageChannel>(io_.unixEventPort, fd);
  connection->link = kj::refcounted<Link>();
  Link& link = *connection->link;
  link.channel = connection->channel.get();
  connection->channel->TakeDirectAnswers(
      [&link](capnp::MessageReader& answer) { link.awaited.Arrived(answer.getRoot<wire::InvokeAnswer>(), false); },
      [&link] { link.awaited.Ended(); });
  connection->network =
      kj::heap<capnp::TwoPartyVatNetwork>(*connection->channel, capnp::rpc::twoparty::Side::CLIENT);
  // The server reaches the client's Caller as the connection's bootstrap.
  connection->rpc = kj::heap(capnp::makeRpcServer(*connection->network, CallerFor(link)));
  capnp::MallocMessageBuilder vat;
  vat.initRoot<capnp::rpc::twoparty::VatId>().setSide(capnp::rpc::twoparty::Side::SERVER);
  connection->server =
      connection->rpc->bootstrap(vat.getRoot<capnp::rpc::twoparty::VatId>()).castAs<wire::ObjectServer>();
  return connections_.emplace(socketPath, std::move(connection)).first->second.get();
}

kj::Promise<void> Apartment::Silence(Link& link, kj::TimePoint since) {
  return io_.provider->getTimer().atTime(since + callBound_.count() * kj::MILLISECONDS).then([this, &link, since] {
    kj::TimePoint heard = link.channel != nullptr ? link.channel->LastHeard() : since;
    return heard > since ? Silence(link, heard) : kj::Promise<void>(kj::READY_NOW);
  });
}

ObjectHost* Apartment::Host() {
  if (!host_) host_ = ObjectHost::Open(*this);
  return host_.get();
}

void SetCallBound(std::chrono::milliseconds bound) {
  threadCallBound = bound;
  if (Apartment* apartment = Apartment::IfStarted()) apartment->SetCallBound(bound);
}

}  // namespace remote

namespace platform {

// One apartment per thread, so the calling thread's is the one that ends.
void DisconnectApartment(ApartmentId) { remote::Apartment::End(); }

}  // namespace platform
