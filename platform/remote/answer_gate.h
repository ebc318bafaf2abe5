// Back-pressure on one client connection: a client that sends calls but
// does not read their answers makes the server hold them back, in the order
// they came, until it reads, instead of queueing answers without end.
#pragma once

#include <capnp/rpc-twoparty.h>
#include <kj/async.h>
#include <kj/timer.h>

namespace remote {

class AnswerGate {
 public:
  AnswerGate(capnp::TwoPartyVatNetwork& network, kj::Timer& timer);

  // Whether a call may run at once: none is held back and the client has
  // read enough of its answers.
  bool Open() const;

  // Resolves when the calls held back before have had their turn and the
  // client has read enough of its answers.
  kj::Promise<void> Turn();

 private:
  kj::Promise<void> Drained();

  capnp::TwoPartyVatNetwork& network_;
  kj::Timer& timer_;
  unsigned heldBack_ = 0;
  kj::ForkedPromise<void> last_;
};

}  // namespace remote

namespace remote {

// Runs `serve` at once when `gate` is open or there is none, else in its
// turn.
template <typename Serve>
kj::Promise<void> InTurn(AnswerGate* gate, Serve&& serve) {
  if (gate == nullptr || gate->Open()) {
    serve();
    return kj::READY_NOW;
  }
  return gate->Turn().then(kj::fwd<Serve>(serve));
}

}  // namespace remote
