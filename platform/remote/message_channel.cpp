#include "message_channel.h"

#include <capnp/serialize.h>
#include <sys/socket.h>

#include <cstring>

namespace remote {

namespace {

// What one read takes at most, unless a larger message needs more.
constexpr size_t kReadBufferBytes = 64 << 10;
// A note stands where a message's segment count would; no message has 2^32
// segments. Four bytes leave whole or not at all.
constexpr uint32_t kProgressNote = 0xFFFFFFFFu;
// As many as Cap'n Proto's own reader takes.
constexpr uint32_t kMaxSegments = 512;

int64_t Now() { return (kj::systemPreciseMonotonicClock().now() - kj::origin<kj::TimePoint>()) / kj::NANOSECONDS; }

uint32_t WordAt(const kj::byte* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// A message read whole, with the words it is read from.
struct MessageWords {
  kj::Array<capnp::word> words;
};
class OwnedMessage final : private MessageWords, public capnp::FlatArrayMessageReader {
 public:
  OwnedMessage(kj::Array<capnp::word> read, const capnp::ReaderOptions& limits)
      : MessageWords{kj::mv(read)}, FlatArrayMessageReader(words, limits) {}
};

}  // namespace

MessageChannel::MessageChannel(kj::AsyncIoStream& stream, int fd)
    : stream_(stream), fd_(fd), buffer_(kj::heapArray<kj::byte>(kReadBufferBytes)), lastHeard_(Now()) {}

kj::TimePoint MessageChannel::LastHeard() const {
  return kj::origin<kj::TimePoint>() + lastHeard_.load(std::memory_order_relaxed) * kj::NANOSECONDS;
}

kj::Maybe<kj::Own<capnp::MessageReader>> MessageChannel::TakeMessage(const capnp::ReaderOptions& options) {
  for (;;) {
    size_t available = filled_ - taken_;
    const kj::byte* at = buffer_.begin() + taken_;
    if (available < 4) return nullptr;
    uint32_t first = WordAt(at);
    if (first == kProgressNote) {
      taken_ += 4;
      continue;
    }
    uint32_t segments = first + 1;
    KJ_REQUIRE(segments <= kMaxSegments, "message has too many segments");
    size_t tableBytes = (4 + 4 * static_cast<size_t>(segments) + 7) & ~size_t{7};
    // The buffer holds any table whole.
    if (available < tableBytes) return nullptr;
    uint64_t words = 0;
    for (uint32_t i = 0; i < segments; ++i) words += WordAt(at + 4 + 4 * i);
    KJ_REQUIRE(words <= options.traversalLimitInWords, "message is larger than the peer may send");
    size_t bytes = tableBytes + words * sizeof(capnp::word);
    if (available < bytes) {
      if (buffer_.size() < bytes) {
        auto larger = kj::heapArray<kj::byte>(bytes);
        std::memcpy(larger.begin(), at, available);
        buffer_ = kj::mv(larger);
        taken_ = 0;
        filled_ = available;
      }
      return nullptr;
    }
    auto copy = kj::heapArray<capnp::word>(bytes / sizeof(capnp::word));
    std::memcpy(copy.begin(), at, bytes);
    taken_ += bytes;
    return kj::Own<capnp::MessageReader>(kj::heap<OwnedMessage>(kj::mv(copy), options));
  }
}

kj::Promise<kj::Maybe<capnp::MessageReaderAndFds>> MessageChannel::tryReadMessage(
    kj::ArrayPtr<kj::AutoCloseFd>, capnp::ReaderOptions options, kj::ArrayPtr<capnp::word>) {
  // A malformed message fails the promise, as Cap'n Proto's own reader does.
  return kj::evalNow([this, options] { return ReadOn(options); });
}

kj::Promise<kj::Maybe<capnp::MessageReaderAndFds>> MessageChannel::ReadOn(capnp::ReaderOptions options) {
  KJ_IF_MAYBE (message, TakeMessage(options)) {
    return kj::Maybe<capnp::MessageReaderAndFds>(capnp::MessageReaderAndFds{kj::mv(*message), nullptr});
  }
  if (taken_ == filled_) {
    taken_ = filled_ = 0;
    // What a large message needed goes back once it was taken.
    if (buffer_.size() > kReadBufferBytes) buffer_ = kj::heapArray<kj::byte>(kReadBufferBytes);
  } else if (filled_ == buffer_.size()) {
    std::memmove(buffer_.begin(), buffer_.begin() + taken_, filled_ - taken_);
    filled_ -= taken_;
    taken_ = 0;
  }
  return stream_.tryRead(buffer_.begin() + filled_, 1, buffer_.size() - filled_)
      .then([this, options](size_t got) -> kj::Promise<kj::Maybe<capnp::MessageReaderAndFds>> {
        if (got == 0) {
          if (filled_ != taken_)
            kj::throwFatalException(KJ_EXCEPTION(DISCONNECTED, "the peer closed the connection within a message"));
          return kj::Maybe<capnp::MessageReaderAndFds>(nullptr);
        }
        filled_ += got;
        lastHeard_.store(Now(), std::memory_order_relaxed);
        return ReadOn(options);
      });
}

kj::Promise<void> MessageChannel::Written(kj::Promise<void> write) {
  return write.then([this] {
    std::lock_guard<std::mutex> guard(writing_);
    --writesInFlight_;
  });
}

kj::Promise<void> MessageChannel::writeMessage(kj::ArrayPtr<const int>,
                                               kj::ArrayPtr<const kj::ArrayPtr<const capnp::word>> segments) {
  std::lock_guard<std::mutex> guard(writing_);
  ++writesInFlight_;
  return Written(capnp::writeMessage(stream_, segments));
}

kj::Promise<void> MessageChannel::writeMessages(
    kj::ArrayPtr<kj::ArrayPtr<const kj::ArrayPtr<const capnp::word>>> messages) {
  std::lock_guard<std::mutex> guard(writing_);
  ++writesInFlight_;
  return Written(capnp::writeMessages(stream_, messages));
}

kj::Maybe<int> MessageChannel::getSendBufferSize() {
  int size = 0;
  socklen_t length = sizeof size;
  if (getsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &size, &length) != 0) return nullptr;
  return size;
}

kj::Promise<void> MessageChannel::end() {
  stream_.shutdownWrite();
  return kj::READY_NOW;
}

void MessageChannel::SendProgressNote() {
  std::lock_guard<std::mutex> guard(writing_);
  if (writesInFlight_ > 0) return;
  uint32_t note = kProgressNote;
  // A note that finds the socket full is not needed: the peer is not reading.
  (void)send(fd_, &note, sizeof note, MSG_DONTWAIT | MSG_NOSIGNAL);
}

}  // namespace remote
