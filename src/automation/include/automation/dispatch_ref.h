// DispatchRef: the reference in which the program keeps an object it holds
// in a variable. Null when empty, otherwise exactly one reference to the
// object's IDispatch. Every acquisition or assignment releases the old
// reference first, so a failed one never leaves the previous object behind.
#pragma once

#include <cstdint>

#include "platform.h"

namespace automation {

class DispatchRef {
 public:
  DispatchRef() = default;
  // One reference has one owner: copying would release it twice.
  DispatchRef(const DispatchRef&) = delete;
  DispatchRef& operator=(const DispatchRef&) = delete;
  // Deliberately not released here. The program keeps its references until
  // the process ends, and CoUninitialize at shutdown closes the connections
  // they stand for; this is the one place where a held reference is left to
  // the platform instead of being released.
  ~DispatchRef() = default;

  IDispatch* Get() const { return object_; }

  // Releases the held reference, if any; the reference is then empty.
  void ReleaseHeld();

  // Releases the held reference and gives the place into which an
  // acquisition (QueryInterface, CoCreateInstance) writes the new one.
  void** ReleaseAndReceive();

 private:
  IDispatch* object_ = nullptr;
};

// -1 (true) when the reference holds an object, 0 when it is empty. Neither
// calls the object nor changes the reference.
int32_t HoldsObject(const DispatchRef& reference);

}  // namespace automation
