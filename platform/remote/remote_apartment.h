// The calling thread's apartment as other processes see it: one kj event
// loop, the connections to servers, the proxies handed out, and (in a
// serving process) the socket it listens on.
//
// Calls are synchronous: the thread waits on the event loop for the reply,
// within the call bound, and serves nothing but that loop meanwhile.
#pragma once

#include <capnp/rpc-twoparty.h>
#include <kj/async-io.h>
#include <kj/time.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "direct_calls.h"
#include "dispatch.capnp.h"
#include "exported_objects.h"
#include "imported_objects.h"
#include "message_channel.h"
#include "platform.h"
#include "type_catalog.h"

namespace remote {

// Failures of calls across processes that platform.h does not name.
inline constexpr HRESULT kServerFault = static_cast<HRESULT>(0x80010105);             // RPC_E_SERVERFAULT
inline constexpr HRESULT kCantCallOutWhileServing = static_cast<HRESULT>(0x8001010D);  // RPC_E_CANTCALLOUT_ININPUTSYNCCALL
inline constexpr HRESULT kWrongThread = static_cast<HRESULT>(0x8001010E);              // RPC_E_WRONG_THREAD

// The state one connection's proxies share: once broken (the peer vanished
// or missed the call bound), no call through it waits again.
class AnswerGate;

struct Link : kj::Refcounted {
  bool broken = false;
  // A served connection's client, numbered from 1 in the order they came;
  // 0 on a client's own connections.
  std::uint64_t client = 0;
  // A served connection's back-pressure on its client; none on a client's
  // own connections.
  AnswerGate* gate = nullptr;
  // The types of the objects received through it.
  TypeCatalog types;
  // What the connection's messages travel on, while it lasts.
  MessageChannel* channel = nullptr;
  // The objects of this side that left through it, and the proxies of the
  // peer's objects that came through it.
  ExportedObjects exported;
  ImportedObjects imported;
  // A served connection's objects that its client may call direct, and
  // its way back for the answers that hold objects (with their sends).
  DirectTargets targets;
  wire::Caller::Client caller = nullptr;
  kj::TaskSet* deliveries = nullptr;
  // A client's direct call that waits for its answer.
  AwaitedAnswer awaited;
};

// A client connection to a serving process.
struct Connection {
  ~Connection() {
    link->channel = nullptr;
    channel->TakeDirectAnswers(nullptr, nullptr);
  }
  kj::AutoCloseFd socket;
  kj::Own<MessageChannel> channel;
  kj::Own<capnp::TwoPartyVatNetwork> network;
  kj::Own<capnp::RpcSystem<capnp::rpc::twoparty::VatId>> rpc;
  kj::Own<Link> link;
  wire::ObjectServer::Client server = nullptr;
};

class DispatchProxy;
class ObjectHost;

class Apartment {
 public:
  // The calling thread's apartment, set up on first use.
  static Apartment& Current();
  // The calling thread's apartment if it was ever set up, else null.
  static Apartment* IfStarted();
  // Disconnects and tears down the calling thread's apartment.
  static void End();

  ~Apartment();

  kj::AsyncIoContext& io() { return io_; }

  // The connection to the server listening on `socketPath`, opened on first
  // use. Null when nothing (or a process of another user) listens there.
  Connection* Connect(const std::string& socketPath);

  // The host of this apartment's published objects, created on first use;
  // null when the table's folder cannot be trusted or the socket not opened.
  ObjectHost* Host();
  ObjectHost* HostIfStarted() { return host_.get(); }

  // Waits for `reply` and hands it to `use`. Gives RPC_E_DISCONNECTED when
  // the peer is gone, RPC_E_TIMEOUT once the peer has said nothing for a
  // whole call bound since the call began (the link counts as broken from
  // then on), and refuses to wait while this thread is inside a call it
  // serves, since that would stall the event loop the reply must arrive on.
  template <typename Response, typename Use>
  HRESULT Await(Link& link, kj::Promise<Response>&& reply, Use&& use);

  // Why no call through `link` may wait now (see Await); S_OK when one may.
  HRESULT Unwaitable(const Link& link) const {
    if (link.broken) return RPC_E_DISCONNECTED;
    return servingDepth_ > 0 ? kCantCallOutWhileServing : S_OK;
  }

  void SetCallBound(std::chrono::milliseconds bound) { callBound_ = bound; }

  // Says that capnp put a message off to a later turn (the release of a
  // dropped capability, the return of a call), and sends what it put off.
  void PutOff() { putOff_ = true; }
  void SendPutOff() {
    if (!putOff_) return;
    putOff_ = false;
    io_.waitScope.poll();
  }

  void Adopt(DispatchProxy* proxy) { proxies_.insert(proxy); }
  void Forget(DispatchProxy* proxy) { proxies_.erase(proxy); }

  // Marks the span of a served call, during which the thread cannot wait.
  struct ServingScope {
    explicit ServingScope(Apartment& serving) : apartment(serving) { ++apartment.servingDepth_; }
    ~ServingScope() { --apartment.servingDepth_; }
    Apartment& apartment;
  };

 private:
  Apartment();

  // Resolves once the peer of `link` has said nothing for a whole bound
  // from `since` on.
  kj::Promise<void> Silence(Link& link, kj::TimePoint since);

  kj::AsyncIoContext io_;
  std::chrono::milliseconds callBound_;
  int servingDepth_ = 0;
  bool putOff_ = false;
  std::set<DispatchProxy*> proxies_;
  std::map<std::string, std::unique_ptr<Connection>> connections_;
  // Broken connections stay until the end: proxies may still hold their
  // capabilities.
  std::vector<std::unique_ptr<Connection>> retired_;
  std::unique_ptr<ObjectHost> host_;
};

// Whether the peer of a connected Unix-domain socket runs as this user.
bool PeerIsThisUser(int fd);

// The HRESULT a failed wait stands for.
HRESULT HresultOfFailure(const kj::Exception& failure);

template <typename Response, typename Use>
HRESULT Apartment::Await(Link& link, kj::Promise<Response>&& reply, Use&& use) {
  if (HRESULT refused = Unwaitable(link); FAILED(refused)) return refused;
  // The loop's clock only moves while it waits, so after a stretch of work
  // elsewhere it lags; the bound starts from a fresh reading instead.
  auto bound = Silence(link, kj::systemPreciseMonotonicClock().now());
  auto bounded = reply.then([](Response&& response) -> kj::Maybe<Response> { return kj::mv(response); })
                     .exclusiveJoin(bound.then([]() -> kj::Maybe<Response> { return nullptr; }));
  try {
    kj::Maybe<Response> response = bounded.wait(io_.waitScope);
    KJ_IF_MAYBE (answered, response) {
      return use(*answered);
    }
    link.broken = true;
    return RPC_E_TIMEOUT;
  } catch (const kj::Exception& failure) {
    HRESULT hr = HresultOfFailure(failure);
    if (hr == RPC_E_DISCONNECTED) link.broken = true;
    return hr;
  }
}

}  // namespace remote
