// GoogleTest's own hook for a port, used by the Windows build: the MinGW
// compilers of the win32 thread model have no std::mutex or
// std::condition_variable, which GoogleTest's Notification is made of, so
// it is made of a Win32 event here. Everything else of GoogleTest already
// uses Win32 locks on Windows.
#pragma once

#include <windows.h>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

class Notification {
 public:
  Notification() : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~Notification() { CloseHandle(event_); }
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { SetEvent(event_); }
  void WaitForNotification() { WaitForSingleObject(event_, INFINITE); }

 private:
  HANDLE event_;
};

}  // namespace testing::internal
