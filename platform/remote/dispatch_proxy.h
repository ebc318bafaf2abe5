// The stand-in for an object of another process: an IDispatch, and an
// IEnumVARIANT where the object is an enumerator, whose reference count is
// kept here, whose last Release drops the capability (so the other side
// releases its reference), and whose calls go across.
#pragma once

#include <cstdint>

#include "platform/com_ptr.h"
#include "remote_apartment.h"

namespace remote {

// Asked of any interface pointer, only a proxy of this layer answers it, with
// its IUnknown, so a pointer of unknown origin is told apart by asking it,
// as COM does, rather than by its C++ type.
inline constexpr IID kProxyIid = {0x4b67b6bf, 0x5eaf, 0x40db, {0x9a, 0x0d, 0x8e, 0xb1, 0x89, 0xdc, 0x28, 0xc9}};

class DispatchProxy final : public IDispatch, public IEnumVARIANT {
 public:
  // Starts with one reference. `givesDispatch` is known for objects that
  // crossed as VT_DISPATCH; others are asked on the first QueryInterface.
  DispatchProxy(wire::Object::Client object, kj::Own<Link> link, bool givesDispatch);

  // The one IUnknown of the proxy, as QueryInterface gives it.
  IUnknown* Unknown() { return static_cast<IDispatch*>(this); }
  // The proxy behind `object`, or null when it is no proxy of this layer.
  static platform::ComPtr<DispatchProxy> Of(IUnknown* object);

  // The capability it stands for; none once disconnected.
  kj::Maybe<wire::Object::Client> Capability();

  // The object's type as it crossed (0 when not told); a proxy keeps the
  // first it learns.
  void LearnType(std::uint64_t type) {
    if (type_ == 0) type_ = type;
  }
  // The object's number for direct calls (0 when not told), as it crossed
  // or with its first answer; a proxy keeps the first it learns.
  void LearnDirectTarget(std::uint64_t number) {
    if (directTarget_ == 0) directTarget_ = number;
  }
  // The object crossed as VT_DISPATCH, so it gives IDispatch.
  void LearnDispatch() { dispatch_ = Known::given; }

  // Drops the capability: calls fail with RPC_E_DISCONNECTED from now on,
  // while the references held here stay valid until released.
  void Disconnect();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                          DISPID* dispids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;
  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* items, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** clone) override;

 private:
  ~DispatchProxy();
  enum class Known { unknown, given, refused };
  // Whether the object gives the interface, asked across once.
  HRESULT AskFor(REFIID riid, Known& known);
  // The capability, when this thread may call through it; else null and
  // why not: disconnected, or called from a thread not of its apartment.
  wire::Object::Client* Reachable(HRESULT& why);
  // Invoke sent direct, as `call`, which carries no object.
  HRESULT InvokeDirect(capnp::MessageBuilder& call, const DISPPARAMS& params, VARIANT* result, EXCEPINFO* exception,
                       UINT* argumentError);
  // The object's type information, asked across once a type (once an
  // object for objects of no known type); null when it has none.
  HRESULT TypeInformation(platform::ComPtr<ITypeInfo>& info);

  ULONG references_ = 1;
  Apartment* apartment_;
  kj::Maybe<wire::Object::Client> object_;
  // What the link knows this proxy by, as long as it holds the capability.
  CapabilityKey key_;
  kj::Own<Link> link_;
  Known dispatch_;
  Known enumerates_ = Known::unknown;
  std::uint64_t type_ = 0;
  // The object's number for direct calls, once its side told it; 0 before.
  std::uint64_t directTarget_ = 0;
  // The type information of an object of no known type, once asked.
  Known described_ = Known::unknown;
  platform::ComPtr<ITypeInfo> ownTypeInfo_;
};

}  // namespace remote
