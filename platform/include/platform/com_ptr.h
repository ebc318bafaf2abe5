// An owning reference to a COM interface: it holds exactly one reference while
// non-null and releases it when reset, reassigned or destroyed, so no code
// pairs AddRef and Release by hand. The same type serves our layer and, on
// Windows, the system's COM.
#pragma once

#include <utility>

#include "platform.h"

namespace platform {

template <class Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr& other) : pointer_(other.pointer_) {
    if (pointer_ != nullptr) pointer_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  // Takes over a reference the caller already owns (a new object's first one).
  static ComPtr Adopt(Interface* owned) {
    ComPtr result;
    result.pointer_ = owned;
    return result;
  }
  // Adds a reference of its own to a borrowed pointer.
  static ComPtr Share(Interface* borrowed) {
    if (borrowed != nullptr) borrowed->AddRef();
    return Adopt(borrowed);
  }

  void Reset() {
    if (Interface* old = std::exchange(pointer_, nullptr)) old->Release();
  }
  // Hands the reference to a caller that will own it, such as an out parameter.
  Interface* Detach() { return std::exchange(pointer_, nullptr); }
  // Lets an out parameter fill it: the reference it held goes first, and the
  // one written there is owned from then on.
  Interface** Put() {
    Reset();
    return &pointer_;
  }
  // The same, for the void** of QueryInterface, CreateInstance and their kin.
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }

  // Another interface of the same object, or null when it has none.
  template <class Other>
  ComPtr<Other> As(REFIID iid) const {
    ComPtr<Other> other;
    if (pointer_ != nullptr && FAILED(pointer_->QueryInterface(iid, other.PutVoid()))) other.Reset();
    return other;
  }

  Interface* Get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace platform
