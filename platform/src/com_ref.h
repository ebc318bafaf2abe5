// An owning interface reference: holds one reference, releases it when it
// goes, and never needs a hand-paired AddRef/Release.
#pragma once

#include <utility>

#include "platform.h"

namespace platform {

template <typename Interface>
class ComRef {
 public:
  ComRef() = default;
  // Takes over a reference the caller already holds.
  static ComRef Adopt(Interface* pointer) { return ComRef(pointer); }
  // Adds a reference of its own.
  static ComRef Share(Interface* pointer) {
    if (pointer != nullptr) pointer->AddRef();
    return ComRef(pointer);
  }

  ComRef(ComRef&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComRef& operator=(ComRef&& other) noexcept {
    if (this != &other) {
      Reset();
      pointer_ = std::exchange(other.pointer_, nullptr);
    }
    return *this;
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() { Reset(); }

  Interface* Get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // Hands the reference to the caller.
  Interface* Detach() { return std::exchange(pointer_, nullptr); }
  void Reset() {
    if (Interface* old = std::exchange(pointer_, nullptr)) old->Release();
  }

 private:
  explicit ComRef(Interface* pointer) : pointer_(pointer) {}
  Interface* pointer_ = nullptr;
};

}  // namespace platform
