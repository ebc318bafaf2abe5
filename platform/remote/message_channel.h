// How calls travel on one connection: Cap'n Proto messages in their
// standard stream framing, straight on the socket. What is read is taken a
// buffer at a time, with no read past a short one; the messages of one turn
// of the event loop leave together in one write (a call with the releases
// and finishes before it). Between two messages a server at work on a long
// call may put a progress note, which says that it is not hung although its
// answer is still to come, and calls may travel direct (outside the RPC
// protocol, to an object's number) with their answers, in their order among
// the messages.
#pragma once

#include <capnp/serialize-async.h>
#include <kj/async-unix.h>
#include <kj/time.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace remote {

// Cap'n Proto's stream has no virtual destructor; a channel is only ever
// ended as itself.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class MessageChannel final : public capnp::MessageStream {
#pragma GCC diagnostic pop
 public:
  // On the connected socket `fd`, which it makes non-blocking and leaves
  // to the caller to close, after the channel.
  MessageChannel(kj::UnixEventPort& events, int fd);
  ~MessageChannel();

  kj::Promise<kj::Maybe<capnp::MessageReaderAndFds>> tryReadMessage(kj::ArrayPtr<kj::AutoCloseFd> fdSpace,
                                                                    capnp::ReaderOptions options,
                                                                    kj::ArrayPtr<capnp::word> scratchSpace) override;
  kj::Promise<void> writeMessage(kj::ArrayPtr<const int> fds,
                                 kj::ArrayPtr<const kj::ArrayPtr<const capnp::word>> segments) override;
  kj::Promise<void> writeMessages(
      kj::ArrayPtr<kj::ArrayPtr<const kj::ArrayPtr<const capnp::word>>> messages) override;
  kj::Maybe<int> getSendBufferSize() override;
  kj::Promise<void> end() override;

  // Tells the peer that the call it waits for goes on. Safe from any thread
  // while the connection's own thread is inside a call it serves; left out
  // while a message is half written (the peer is not reading then).
  void SendProgressNote();

  // When anything, a message or a note, last arrived from the peer.
  kj::TimePoint LastHeard() const;

  // A call to the object the peer numbered `target`, and the answer to the
  // one the peer sent; they leave with the messages of the turn, in order.
  void SendDirectCall(std::uint64_t target, capnp::MessageBuilder& call);
  void SendDirectAnswer(capnp::MessageBuilder& answer);

  // While one stands, what the turns queue waits for what is queued after
  // it: the releases and returns that a direct call must follow leave in
  // the call's own write rather than in one before it.
  class Gathering {
   public:
    explicit Gathering(MessageChannel& channel) : channel_(channel) { channel_.gathering_ = true; }
    ~Gathering();
    Gathering(const Gathering&) = delete;
    Gathering& operator=(const Gathering&) = delete;

   private:
    MessageChannel& channel_;
  };

  // What is done with direct calls and answers as they arrive, before the
  // message after them is read; one that nobody takes breaks the
  // connection. `ended` runs once when nothing more will arrive.
  using DirectCallTaker = std::function<void(std::uint64_t target, capnp::MessageReader& call)>;
  using DirectAnswerTaker = std::function<void(capnp::MessageReader& answer)>;
  void TakeDirectCalls(DirectCallTaker take) { takeCall_ = std::move(take); }
  void TakeDirectAnswers(DirectAnswerTaker take, std::function<void()> ended) {
    takeAnswer_ = std::move(take);
    ended_ = std::move(ended);
  }

 private:
  // The next message from what was read, consuming the notes and taking
  // the direct calls and answers before it; null until it has arrived whole,
  // or when answers queued by direct calls must leave first (`mustWrite`).
  kj::Maybe<kj::Own<capnp::MessageReader>> TakeMessage(const capnp::ReaderOptions& options, bool& mustWrite);
  void TakeDirect(uint32_t kind, std::uint64_t target, kj::Own<capnp::MessageReader> message);
  void Ended();
  kj::Promise<kj::Maybe<capnp::MessageReaderAndFds>> ReadOn(capnp::ReaderOptions options);
  // Reads what has arrived, waiting for it when nothing has; false at the
  // end of the stream.
  kj::Promise<bool> ReadSome();
  void Queue(kj::ArrayPtr<const kj::byte> header, kj::ArrayPtr<const kj::ArrayPtr<const capnp::word>> segments);
  kj::Promise<void> Queued();
  // Writes what is queued once the turn has queued all it will.
  void FlushLater();
  kj::Promise<void> Flush();
  kj::Promise<void> WriteOut(std::vector<kj::byte> bytes, size_t from);

  kj::UnixEventPort& events_;
  int fd_;
  kj::UnixEventPort::FdObserver readable_;
  // Read but not yet taken: [taken_, filled_) of buffer_.
  kj::Array<kj::byte> buffer_;
  size_t taken_ = 0;
  size_t filled_ = 0;
  // The last read was short: nothing more has arrived since.
  bool drained_ = false;
  std::atomic<int64_t> lastHeard_;
  DirectCallTaker takeCall_;
  DirectAnswerTaker takeAnswer_;
  std::function<void()> ended_;

  // Messages of this turn, not yet written, and the write they wait for.
  std::vector<kj::byte> outgoing_;
  bool flushQueued_ = false;
  bool gathering_ = false;
  kj::ForkedPromise<void> written_;
  // Watches for room only while a write waits for it, on a descriptor of
  // its own: watching all along would wake the loop whenever the peer reads.
  int roomFd_ = -1;
  kj::Own<kj::UnixEventPort::FdObserver> room_;
  // Writes of this connection's thread against notes of another.
  std::mutex writing_;
  bool halfWritten_ = false;
};

}  // namespace remote
