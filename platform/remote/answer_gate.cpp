/*
 * Held-back calls form a chain of forked promises: each waits for the one before, then polls until
 * the unread answers are within the limit.
 */
#include "answer_gate.h"

#include "wire_limits.h"

namespace remote {

namespace {

// How often a held-back call looks whether the client has read on.
constexpr auto kDrainPoll = 5 * kj::MILLISECONDS;

}  // namespace

AnswerGate::AnswerGate(capnp::TwoPartyVatNetwork& network, kj::Timer& timer)
    : network_(network), timer_(timer), last_(kj::Promise<void>(kj::READY_NOW).fork()) {}

bool AnswerGate::Open() const { return heldBack_ == 0 && network_.getCurrentQueueSize() <= kMaxUnreadAnswerBytes; }

kj::Promise<void> AnswerGate::Turn() {
  // With two calls held, the count drops from 2 to 1 at the first one's turn, so a newcomer still
  // queues behind the second.
  ++heldBack_;
  last_ = last_.addBranch().then([this] { return Drained(); }).then([this] { --heldBack_; }).fork();
  return last_.addBranch();
}

kj::Promise<void> AnswerGate::Drained() {
  if (network_.getCurrentQueueSize() <= kMaxUnreadAnswerBytes) return kj::READY_NOW;
  return timer_.afterDelay(kDrainPoll).then([this] { return Drained(); });
}

}  // namespace remote
