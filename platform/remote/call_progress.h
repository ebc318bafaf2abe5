// A served call that works long says so to its caller every little while,
// so that the caller's bound counts silence, not the length of the call.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace remote {

class MessageChannel;

// How often a call at work says so: well within any bound a caller sets.
inline constexpr std::chrono::milliseconds kProgressInterval{100};

// Names the channel of the call this thread serves, for as long as it lasts.
class ServedChannel {
 public:
  explicit ServedChannel(MessageChannel* channel);
  ~ServedChannel();
  ServedChannel(const ServedChannel&) = delete;
  ServedChannel& operator=(const ServedChannel&) = delete;

  // Null outside a served call.
  static MessageChannel* Current();

 private:
  MessageChannel* outer_;
};

// While it lasts, a note every kProgressInterval to the caller of the call
// this thread serves; nothing outside a served call.
class ProgressNotes {
 public:
  ProgressNotes();
  ~ProgressNotes();
  ProgressNotes(const ProgressNotes&) = delete;
  ProgressNotes& operator=(const ProgressNotes&) = delete;

 private:
  void Send(MessageChannel& channel);

  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace remote
