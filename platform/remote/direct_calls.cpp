/*
 * Joins both ends of direct calls. The serving side numbers objects on first use and routes each
 * call by number; the calling side keeps one callback with its promise, which an answer, a lost
 * connection or abandonment clears.
 */
#include "direct_calls.h"

#include "remote_apartment.h"

namespace remote {

namespace {

// capnp's servers have no virtual destructor; capnp ends each one through the
// kj::Own made for its own type.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class CallerImpl final : public wire::Caller::Server {
#pragma GCC diagnostic pop
 public:
  explicit CallerImpl(Link& link) : link_(kj::addRef(link)) {}

 protected:
  kj::Promise<void> answer(AnswerContext context) override {
    // The callback runs before this returns, while the call's parameters can still be read.
    link_->awaited.Arrived(context.getParams().getAnswer(), true);
    return kj::READY_NOW;
  }

 private:
  kj::Own<Link> link_;
};

}  // namespace

std::uint64_t DirectTargets::Number(DirectTarget& target) {
  if (!enabled_) return 0;
  // Numbers start at 1, leaving 0 for none. The map holds bare pointers, so a target must be
  // forgotten before it is destroyed.
  if (target.directNumber == 0) {
    target.directNumber = ++last_;
    targets_[target.directNumber] = &target;
  }
  return target.directNumber;
}

DirectTarget* DirectTargets::Find(std::uint64_t number) const {
  auto found = targets_.find(number);
  return found == targets_.end() ? nullptr : found->second;
}

kj::Promise<HRESULT> AwaitedAnswer::Expect(Use use) {
  auto answered = kj::newPromiseAndFulfiller<HRESULT>();
  use_ = kj::mv(use);
  done_ = kj::mv(answered.fulfiller);
  return kj::mv(answered.promise);
}

void AwaitedAnswer::Arrived(wire::InvokeAnswer::Reader answer, bool byCall) {
  KJ_IF_MAYBE (use, use_) {
    cameByCall_ = byCall;
    HRESULT hr = (*use)(answer);
    // Both members are emptied before the promise is fulfilled, so a second answer or Ended finds
    // nobody waiting.
    auto done = kj::mv(done_);
    use_ = nullptr;
    done->fulfill(kj::mv(hr));
  }
}

void AwaitedAnswer::Ended() {
  auto done = kj::mv(done_);
  use_ = nullptr;
  if (done) done->reject(KJ_EXCEPTION(DISCONNECTED, "the connection ended before the answer"));
}

void AwaitedAnswer::Abandon() {
  // With use_ empty, a late answer changes nothing, not even cameByCall_.
  use_ = nullptr;
  done_ = nullptr;
}

void ServeDirectCall(Link& link, std::uint64_t target, capnp::MessageReader& call) {
  DirectTarget* object = link.targets.Find(target);
  if (object == nullptr) kj::throwFatalException(KJ_EXCEPTION(DISCONNECTED, "a direct call to no object"));
  object->ServeDirect(call.getRoot<wire::InvokeCall>());
}

wire::Caller::Client CallerFor(Link& link) { return kj::heap<CallerImpl>(link); }

}  // namespace remote
