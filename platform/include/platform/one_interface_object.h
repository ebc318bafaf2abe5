// The IUnknown of a COM object that offers one interface: QueryInterface
// answers for IUnknown and that interface, and the object ends when its last
// reference goes. It needs nothing but the platform header, so the Windows
// build uses it against the system's interfaces too.
#pragma once

#include <atomic>

#include "platform.h"

namespace platform {

// Windows declares its interfaces without a destructor; an object ends in
// its own Release, never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <class Interface, const IID& kInterfaceId>
class OneInterfaceObject : public Interface {
#pragma GCC diagnostic pop
 public:
  OneInterfaceObject(const OneInterfaceObject&) = delete;
  OneInterfaceObject& operator=(const OneInterfaceObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == kInterfaceId) {
      AddRef();
      *object = static_cast<Interface*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // A new object holds the one reference its maker hands on.
  OneInterfaceObject() = default;
  virtual ~OneInterfaceObject() = default;

 private:
  std::atomic<ULONG> references_{1};
};

}  // namespace platform
