#include "message_channel.h"

#include <capnp/serialize.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace remote {

namespace {

// What one read takes at most, unless a larger message needs more.
constexpr size_t kReadBufferBytes = 64 << 10;
// Messages held for the end of the turn before their writer waits for them
// to leave, so that a peer that reads nothing holds up its writer as before.
constexpr size_t kHeldBytes = 64 << 10;
// A note stands where a message's segment count would; no message has 2^32
// segments. Four bytes leave whole or not at all.
constexpr uint32_t kProgressNote = 0xFFFFFFFFu;
// So do direct calls and answers, each before its message: a call's four
// bytes, four of padding and the target's number; an answer's four and four.
constexpr uint32_t kDirectCall = 0xFFFFFFFEu;
constexpr uint32_t kDirectAnswer = 0xFFFFFFFDu;
constexpr size_t kDirectCallHeader = 16;
constexpr size_t kDirectAnswerHeader = 8;
// As many as Cap'n Proto's own reader takes.
constexpr uint32_t kMaxSegments = 512;

int64_t Now() { return (kj::systemPreciseMonotonicClock().now() - kj::origin<kj::TimePoint>()) / kj::NANOSECONDS; }

uint32_t WordAt(const kj::byte* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void Append(std::vector<kj::byte>& out, const void* data, size_t size) {
  const auto* bytes = static_cast<const kj::byte*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

[[noreturn]] void Disconnected(const char* what) {
  kj::throwFatalException(KJ_EXCEPTION(DISCONNECTED, what, strerror(errno)));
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

int NonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  return fd;
}

}  // namespace

MessageChannel::MessageChannel(kj::UnixEventPort& events, int fd)
    : events_(events),
      fd_(NonBlocking(fd)),
      readable_(events, fd, kj::UnixEventPort::FdObserver::OBSERVE_READ),
      buffer_(kj::heapArray<kj::byte>(kReadBufferBytes)),
      lastHeard_(Now()),
      written_(kj::Promise<void>(kj::READY_NOW).fork()) {}

MessageChannel::~MessageChannel() {
  Ended();
  room_ = nullptr;
  if (roomFd_ >= 0) close(roomFd_);
}

kj::TimePoint MessageChannel::LastHeard() const {
  return kj::origin<kj::TimePoint>() + lastHeard_.load(std::memory_order_relaxed) * kj::NANOSECONDS;
}

kj::Maybe<kj::Own<capnp::MessageReader>> MessageChannel::TakeMessage(const capnp::ReaderOptions& options,
                                                                      bool& mustWrite) {
  for (;;) {
    size_t available = filled_ - taken_;
    const kj::byte* at = buffer_.begin() + taken_;
    if (available < 4) return nullptr;
    uint32_t kind = WordAt(at);
    if (kind == kProgressNote) {
      taken_ += 4;
      continue;
    }
    size_t header = kind == kDirectCall ? kDirectCallHeader : kind == kDirectAnswer ? kDirectAnswerHeader : 0;
    if (available < header + 4) return nullptr;
    uint64_t segments = uint64_t{WordAt(at + header)} + 1;
    KJ_REQUIRE(segments <= kMaxSegments, "message has too many segments");
    size_t tableBytes = (4 + 4 * static_cast<size_t>(segments) + 7) & ~size_t{7};
    // The buffer holds any table whole.
    if (available < header + tableBytes) return nullptr;
    uint64_t words = 0;
    for (uint64_t i = 0; i < segments; ++i) words += WordAt(at + header + 4 + 4 * i);
    KJ_REQUIRE(words <= options.traversalLimitInWords, "message is larger than the peer may send");
    size_t bytes = tableBytes + words * sizeof(capnp::word);
    if (available < header + bytes) {
      if (buffer_.size() < header + bytes) {
        auto larger = kj::heapArray<kj::byte>(header + bytes);
        std::memcpy(larger.begin(), at, available);
        buffer_ = kj::mv(larger);
        taken_ = 0;
        filled_ = available;
      }
      return nullptr;
    }
    auto copy = kj::heapArray<capnp::word>(bytes / sizeof(capnp::word));
    std::memcpy(copy.begin(), at + header, bytes);
    uint64_t target = 0;
    if (kind == kDirectCall) std::memcpy(&target, at + 8, sizeof target);
    taken_ += header + bytes;
    auto message = kj::Own<capnp::MessageReader>(kj::heap<OwnedMessage>(kj::mv(copy), options));
    if (header == 0) return kj::mv(message);
    TakeDirect(kind, target, kj::mv(message));
    // A peer that sends calls without reading their answers is read no
    // further until they have left.
    if (outgoing_.size() > kHeldBytes) {
      mustWrite = true;
      return nullptr;
    }
  }
}

void MessageChannel::TakeDirect(uint32_t kind, std::uint64_t target, kj::Own<capnp::MessageReader> message) {
  if (kind == kDirectCall && takeCall_) return takeCall_(target, *message);
  if (kind == kDirectAnswer && takeAnswer_) return takeAnswer_(*message);
  kj::throwFatalException(KJ_EXCEPTION(DISCONNECTED, "the peer sent what this side takes no direct"));
}

void MessageChannel::Ended() {
  if (!ended_) return;
  auto ended = std::move(ended_);
  ended_ = nullptr;
  ended();
}

kj::Promise<kj::Maybe<capnp::MessageReaderAndFds>> MessageChannel::tryReadMessage(
    kj::ArrayPtr<kj::AutoCloseFd>, capnp::ReaderOptions options, kj::ArrayPtr<capnp::word>) {
  // A malformed message fails the promise, as Cap'n Proto's own reader does.
  return kj::evalNow([this, options] { return ReadOn(options); })
      .catch_([this](kj::Exception&& failure) -> kj::Maybe<capnp::MessageReaderAndFds> {
        Ended();
        kj::throwFatalException(kj::mv(failure));
      });
}

kj::Promise<kj::Maybe<capnp::MessageReaderAndFds>> MessageChannel::ReadOn(capnp::ReaderOptions options) {
  bool mustWrite = false;
  KJ_IF_MAYBE (message, TakeMessage(options, mustWrite)) {
    return kj::Maybe<capnp::MessageReaderAndFds>(capnp::MessageReaderAndFds{kj::mv(*message), nullptr});
  }
  if (mustWrite) return written_.addBranch().then([this, options] { return ReadOn(options); });
  if (taken_ == filled_) {
    taken_ = filled_ = 0;
    // What a large message needed goes back once it was taken.
    if (buffer_.size() > kReadBufferBytes) buffer_ = kj::heapArray<kj::byte>(kReadBufferBytes);
  } else if (filled_ == buffer_.size()) {
    std::memmove(buffer_.begin(), buffer_.begin() + taken_, filled_ - taken_);
    filled_ -= taken_;
    taken_ = 0;
  }
  return ReadSome().then([this, options](bool more) -> kj::Promise<kj::Maybe<capnp::MessageReaderAndFds>> {
    if (more) return ReadOn(options);
    if (filled_ != taken_)
      kj::throwFatalException(KJ_EXCEPTION(DISCONNECTED, "the peer closed the connection within a message"));
    Ended();
    return kj::Maybe<capnp::MessageReaderAndFds>(nullptr);
  });
}

kj::Promise<bool> MessageChannel::ReadSome() {
  // After a short read the socket was empty; unless it has ended since,
  // the next data comes with an event, and a read now would find nothing.
  bool ended = true;
  KJ_IF_MAYBE (hint, readable_.atEndHint()) {
    ended = *hint;
  }
  bool waitFirst = drained_ && !ended;
  drained_ = false;
  if (waitFirst) return readable_.whenBecomesReadable().then([this] { return ReadSome(); });
  for (;;) {
    size_t room = buffer_.size() - filled_;
    ssize_t got = read(fd_, buffer_.begin() + filled_, room);
    if (got > 0) {
      filled_ += static_cast<size_t>(got);
      drained_ = static_cast<size_t>(got) < room;
      lastHeard_.store(Now(), std::memory_order_relaxed);
      return true;
    }
    if (got == 0) return false;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return readable_.whenBecomesReadable().then([this] { return ReadSome(); });
    Disconnected("reading from the peer failed");
  }
}

void MessageChannel::Queue(kj::ArrayPtr<const kj::byte> header,
                           kj::ArrayPtr<const kj::ArrayPtr<const capnp::word>> segments) {
  Append(outgoing_, header.begin(), header.size());
  uint32_t table[1 + kMaxSegments + 1] = {};
  KJ_REQUIRE(segments.size() >= 1 && segments.size() <= kMaxSegments, "a message of that many segments");
  table[0] = static_cast<uint32_t>(segments.size() - 1);
  for (size_t i = 0; i < segments.size(); ++i) table[1 + i] = static_cast<uint32_t>(segments[i].size());
  Append(outgoing_, table, (4 + 4 * segments.size() + 7) & ~size_t{7});
  for (auto segment : segments) Append(outgoing_, segment.begin(), segment.size() * sizeof(capnp::word));
  FlushLater();
}

void MessageChannel::FlushLater() {
  if (flushQueued_) return;
  flushQueued_ = true;
  // After the write before it, once the turn has queued all it will.
  written_ = written_.addBranch().then([this] { return kj::evalLast([this] { return Flush(); }); }).fork();
}

MessageChannel::Gathering::~Gathering() {
  channel_.gathering_ = false;
  if (!channel_.outgoing_.empty()) channel_.FlushLater();
}

kj::Promise<void> MessageChannel::Queued() {
  if (outgoing_.size() <= kHeldBytes) return kj::READY_NOW;
  return written_.addBranch();
}

kj::Promise<void> MessageChannel::writeMessage(kj::ArrayPtr<const int>,
                                               kj::ArrayPtr<const kj::ArrayPtr<const capnp::word>> segments) {
  Queue(nullptr, segments);
  return Queued();
}

kj::Promise<void> MessageChannel::writeMessages(
    kj::ArrayPtr<kj::ArrayPtr<const kj::ArrayPtr<const capnp::word>>> messages) {
  for (auto message : messages) Queue(nullptr, message);
  return Queued();
}

void MessageChannel::SendDirectCall(std::uint64_t target, capnp::MessageBuilder& call) {
  kj::byte header[kDirectCallHeader] = {};
  std::memcpy(header, &kDirectCall, sizeof kDirectCall);
  std::memcpy(header + 8, &target, sizeof target);
  Queue(header, call.getSegmentsForOutput());
}

void MessageChannel::SendDirectAnswer(capnp::MessageBuilder& answer) {
  kj::byte header[kDirectAnswerHeader] = {};
  std::memcpy(header, &kDirectAnswer, sizeof kDirectAnswer);
  Queue(header, answer.getSegmentsForOutput());
}

kj::Promise<void> MessageChannel::Flush() {
  flushQueued_ = false;
  // The end of the gathering flushes it.
  if (gathering_) return kj::READY_NOW;
  std::vector<kj::byte> bytes;
  bytes.swap(outgoing_);
  return WriteOut(kj::mv(bytes), 0);
}

kj::Promise<void> MessageChannel::WriteOut(std::vector<kj::byte> bytes, size_t from) {
  {
    std::lock_guard<std::mutex> guard(writing_);
    while (from < bytes.size()) {
      ssize_t put = send(fd_, bytes.data() + from, bytes.size() - from, MSG_NOSIGNAL);
      if (put >= 0) {
        from += static_cast<size_t>(put);
        continue;
      }
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) Disconnected("writing to the peer failed");
      break;
    }
    halfWritten_ = from != 0 && from < bytes.size();
  }
  if (from == bytes.size()) {
    room_ = nullptr;
    return kj::READY_NOW;
  }
  if (!room_) {
    if (roomFd_ < 0) roomFd_ = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (roomFd_ < 0) Disconnected("no descriptor to wait for room on");
    room_ = kj::heap<kj::UnixEventPort::FdObserver>(events_, roomFd_, kj::UnixEventPort::FdObserver::OBSERVE_WRITE);
  }
  return room_->whenBecomesWritable().then(
      [this, bytes = kj::mv(bytes), from]() mutable { return WriteOut(kj::mv(bytes), from); });
}

kj::Maybe<int> MessageChannel::getSendBufferSize() {
  int size = 0;
  socklen_t length = sizeof size;
  if (getsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &size, &length) != 0) return nullptr;
  return size;
}

kj::Promise<void> MessageChannel::end() {
  return written_.addBranch().then([this] { shutdown(fd_, SHUT_WR); });
}

void MessageChannel::SendProgressNote() {
  std::lock_guard<std::mutex> guard(writing_);
  if (halfWritten_) return;
  uint32_t note = kProgressNote;
  // A note that finds the socket full is not needed: the peer is not reading.
  (void)send(fd_, &note, sizeof note, MSG_DONTWAIT | MSG_NOSIGNAL);
}

}  // namespace remote
