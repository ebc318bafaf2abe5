// Calls sent direct: an Invoke travels as its InvokeCall message between two
// messages of the RPC protocol, to the number its object has on the
// connection, and its answer comes back the same way; neither costs the
// protocol's questions, answers and finishes. Only calls that carry no
// object go so; an answer that holds objects comes as a call to the
// client's `Caller`, whose capabilities the protocol carries.
#pragma once

#include <capnp/message.h>
#include <kj/async.h>
#include <kj/function.h>

#include <cstdint>
#include <unordered_map>

#include "dispatch.capnp.h"
#include "platform.h"

namespace remote {

struct Link;

// An object of this side that takes direct calls.
class DirectTarget {
 public:
  virtual void ServeDirect(wire::InvokeCall::Reader call) = 0;
  // Its number on the connection, once DirectTargets gave it one; 0 before.
  std::uint64_t directNumber = 0;

 protected:
  ~DirectTarget() = default;
};

// The serving side's numbers for the objects its client may call direct.
class DirectTargets {
 public:
  // Until then every number is 0: none is called direct.
  void Enable() { enabled_ = true; }
  // The number of `target`, given it on first use.
  std::uint64_t Number(DirectTarget& target);
  void Forget(const DirectTarget& target) { targets_.erase(target.directNumber); }
  // Null for a number no target has.
  DirectTarget* Find(std::uint64_t number) const;

 private:
  bool enabled_ = false;
  std::uint64_t last_ = 0;
  std::unordered_map<std::uint64_t, DirectTarget*> targets_;
};

// The calling side's one direct call that waits for its answer.
class AwaitedAnswer {
 public:
  using Use = kj::Function<HRESULT(wire::InvokeAnswer::Reader)>;
  // Resolves to what `use` makes of the answer, or fails when the
  // connection ends first.
  kj::Promise<HRESULT> Expect(Use use);
  // An answer nobody waits for any more is dropped. One that came as a
  // call to the Caller (`byCall`) is answered in its turn.
  void Arrived(wire::InvokeAnswer::Reader answer, bool byCall);
  // Whether the last answer came as a call: until its return has left, the
  // server holds the objects it carried.
  bool CameByCall() const { return cameByCall_; }
  void Ended();
  // The caller waits no more (its bound passed).
  void Abandon();

 private:
  kj::Maybe<Use> use_;
  kj::Own<kj::PromiseFulfiller<HRESULT>> done_;
  bool cameByCall_ = false;
};

// The serving side: the direct call to `target` as it arrives over `link`.
// A number no object has breaks the connection.
void ServeDirectCall(Link& link, std::uint64_t target, capnp::MessageReader& call);

// The calling side: the client's `Caller`, through which answers that hold
// objects arrive.
wire::Caller::Client CallerFor(Link& link);

}  // namespace remote
