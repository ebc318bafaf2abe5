#include "automation/dispatch_ref.h"

namespace automation {

void DispatchRef::ReleaseHeld() {
  IDispatch* old = object_;
  object_ = nullptr;
  if (old != nullptr) old->Release();
}

void** DispatchRef::ReleaseAndReceive() {
  ReleaseHeld();
  return reinterpret_cast<void**>(&object_);
}

int32_t HoldsObject(const DispatchRef& reference) { return reference.Get() != nullptr ? -1 : 0; }

}  // namespace automation
