#include "call_progress.h"

#include <system_error>

#include "message_channel.h"

namespace remote {

namespace {

thread_local MessageChannel* servedChannel = nullptr;

}  // namespace

ServedChannel::ServedChannel(MessageChannel* channel) : outer_(servedChannel) { servedChannel = channel; }

ServedChannel::~ServedChannel() { servedChannel = outer_; }

MessageChannel* ServedChannel::Current() { return servedChannel; }

ProgressNotes::ProgressNotes() {
  MessageChannel* channel = ServedChannel::Current();
  if (channel == nullptr) return;
  try {
    thread_ = std::thread([this, channel] { Send(*channel); });
  } catch (const std::system_error&) {
    // No thread to be had: the call goes on without notes, and its
    // caller's bound counts the whole of it.
  }
}

ProgressNotes::~ProgressNotes() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    stopping_ = true;
  }
  stopped_.notify_one();
  thread_.join();
}

void ProgressNotes::Send(MessageChannel& channel) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The first at once: the call was silent until now.
  do {
    channel.SendProgressNote();
  } while (!stopped_.wait_for(lock, kProgressInterval, [this] { return stopping_; }));
}

}  // namespace remote
