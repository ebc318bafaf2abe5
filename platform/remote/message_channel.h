// How calls travel on one connection: Cap'n Proto messages in their
// standard stream framing, read a buffer at a time; and, between two
// messages, the progress notes of a server at work on a long call, which
// say that the peer is not hung although its answer is still to come.
#pragma once

#include <capnp/serialize-async.h>
#include <kj/async-io.h>
#include <kj/time.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace remote {

// Cap'n Proto's stream has no virtual destructor; a channel is only ever
// ended as itself.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class MessageChannel final : public capnp::MessageStream {
#pragma GCC diagnostic pop
 public:
  // Over `stream`, whose socket is `fd`; neither is owned.
  MessageChannel(kj::AsyncIoStream& stream, int fd);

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
  // while a message is still being written (the peer is not reading then).
  void SendProgressNote();

  // When anything, a message or a note, last arrived from the peer.
  kj::TimePoint LastHeard() const;

 private:
  // The next message from what was read, consuming the notes before it;
  // null until it has arrived whole.
  kj::Maybe<kj::Own<capnp::MessageReader>> TakeMessage(const capnp::ReaderOptions& options);
  kj::Promise<kj::Maybe<capnp::MessageReaderAndFds>> ReadOn(capnp::ReaderOptions options);
  kj::Promise<void> Written(kj::Promise<void> write);

  kj::AsyncIoStream& stream_;
  int fd_;
  // Read but not yet taken: [taken_, filled_) of buffer_.
  kj::Array<kj::byte> buffer_;
  size_t taken_ = 0;
  size_t filled_ = 0;
  std::atomic<int64_t> lastHeard_;
  // Writes of this connection's thread against notes of another.
  std::mutex writing_;
  int writesInFlight_ = 0;
};

}  // namespace remote
