// What the host process needs to know to decide when the server may end:
// whether a client called Quit, and how many references clients still hold
// on any of the server's objects (class-factory locks included).
#pragma once

#include <functional>

namespace model {

class ServerLifetime {
 public:
  using Listener = std::function<void()>;

  // Called after Quit and whenever the last outside reference is released.
  void SetListener(Listener listener) { listener_ = std::move(listener); }

  bool QuitCalled() const { return quitCalled_; }
  long OutsideReferences() const { return references_; }
  // Quit was called and no client holds anything any more.
  bool Finished() const { return quitCalled_ && references_ == 0; }

  // Kept by the server's objects.
  void AddReference() { ++references_; }
  void ReleaseReference() {
    if (--references_ == 0) Notify();
  }
  void NoteQuit() {
    quitCalled_ = true;
    Notify();
  }

 private:
  void Notify() {
    if (listener_) listener_();
  }

  Listener listener_;
  long references_ = 0;
  bool quitCalled_ = false;
};

}  // namespace model
