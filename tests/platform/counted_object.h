// COM objects for tests: an IDispatch that counts its references and a class
// factory that makes them. Both report how many of their kind are alive.
#pragma once

#include <atomic>

#include "platform.h"
#include "platform/one_interface_object.h"

namespace platform_test {

// References held right now, read without changing them.
inline ULONG ReferenceCount(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

// An object of one interface that counts the live objects of its kind.
template <typename Interface, const IID& kInterfaceId>
class Counted : public platform::OneInterfaceObject<Interface, kInterfaceId> {
 public:
  static int Alive() { return alive_; }

 protected:
  Counted() { ++alive_; }
  ~Counted() override { --alive_; }

 private:
  static inline std::atomic<int> alive_{0};
};

class CountedObject : public Counted<IDispatch, IID_IDispatch> {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
};

class CountedFactory : public Counted<IClassFactory, IID_IClassFactory> {
 public:
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* object = new CountedObject;
    HRESULT result = object->QueryInterface(riid, ppv);
    object->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

}  // namespace platform_test
