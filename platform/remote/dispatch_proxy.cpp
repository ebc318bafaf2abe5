#include "dispatch_proxy.h"

#include <algorithm>
#include <string>
#include <vector>

#include "invoke_wire.h"
#include "type_description.h"
#include "variant_wire.h"

namespace remote {

namespace {

// The first segment of a direct call: room for a cell's call, where Cap'n
// Proto's default would zero 8 KiB for every call; a larger call takes
// more segments.
constexpr unsigned kCallFirstSegmentWords = 64;

}  // namespace

DispatchProxy::DispatchProxy(wire::Object::Client object, kj::Own<Link> link, bool givesDispatch)
    : apartment_(&Apartment::Current()),
      key_(KeyOf(object)),
      link_(kj::mv(link)),
      dispatch_(givesDispatch ? Known::given : Known::unknown) {
  object_ = kj::mv(object);
  apartment_->Adopt(this);
  link_->imported.Remember(key_, this);
}

DispatchProxy::~DispatchProxy() {
  link_->imported.Forget(key_, this);
  if (apartment_ == nullptr) return;
  apartment_->Forget(this);
  apartment_->PutOff();
}

kj::Maybe<wire::Object::Client> DispatchProxy::Capability() {
  KJ_IF_MAYBE (object, object_) {
    return *object;
  }
  return nullptr;
}

void DispatchProxy::Disconnect() {
  link_->imported.Forget(key_, this);
  object_ = nullptr;
  apartment_ = nullptr;
}

wire::Object::Client* DispatchProxy::Reachable(HRESULT& why) {
  KJ_IF_MAYBE (object, object_) {
    if (Apartment::IfStarted() == apartment_) return object;
    why = kWrongThread;
    return nullptr;
  }
  why = RPC_E_DISCONNECTED;
  return nullptr;
}

HRESULT DispatchProxy::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Only IUnknown, IDispatch and IEnumVARIANT have proxies.
  if (riid == IID_IEnumVARIANT) {
    if (HRESULT hr = AskFor(riid, enumerates_); FAILED(hr)) return hr;
    AddRef();
    *object = static_cast<IEnumVARIANT*>(this);
    return S_OK;
  }
  if (riid == IID_IDispatch) {
    if (HRESULT hr = AskFor(riid, dispatch_); FAILED(hr)) return hr;
  } else if (riid != IID_IUnknown && riid != kProxyIid) {
    return E_NOINTERFACE;
  }
  AddRef();
  *object = static_cast<IDispatch*>(this);
  return S_OK;
}

platform::ComPtr<DispatchProxy> DispatchProxy::Of(IUnknown* object) {
  platform::ComPtr<IDispatch> self;
  if (object == nullptr || FAILED(object->QueryInterface(kProxyIid, self.PutVoid()))) return {};
  return platform::ComPtr<DispatchProxy>::Adopt(static_cast<DispatchProxy*>(self.Detach()));
}

HRESULT DispatchProxy::AskFor(REFIID riid, Known& known) {
  if (known == Known::given) return S_OK;
  if (known == Known::refused) return E_NOINTERFACE;
  HRESULT unreachable = S_OK;
  wire::Object::Client* object = Reachable(unreachable);
  if (object == nullptr) return unreachable;
  auto request = object->queryInterfaceRequest();
  GuidToWire(riid, request.initIid());
  HRESULT hr = apartment_->Await(*link_, request.send(), [](auto& response) { return response.getHresult(); });
  if (SUCCEEDED(hr)) known = Known::given;
  if (hr == E_NOINTERFACE) known = Known::refused;
  return hr;
}

ULONG DispatchProxy::AddRef() { return ++references_; }

ULONG DispatchProxy::Release() {
  ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

// An object that crossed with a type number gave type information there.
HRESULT DispatchProxy::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  if (type_ != 0) {
    *count = 1;
    return S_OK;
  }
  platform::ComPtr<ITypeInfo> info;
  HRESULT hr = TypeInformation(info);
  if (SUCCEEDED(hr) && info) *count = 1;
  return hr;
}

HRESULT DispatchProxy::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  platform::ComPtr<ITypeInfo> found;
  if (HRESULT hr = TypeInformation(found); FAILED(hr)) return hr;
  if (!found) return DISP_E_BADINDEX;
  *info = found.Detach();
  return S_OK;
}

HRESULT DispatchProxy::TypeInformation(platform::ComPtr<ITypeInfo>& info) {
  if (ITypeInfo* known = type_ != 0 ? link_->types.Info(type_) : ownTypeInfo_.Get()) {
    info = platform::ComPtr<ITypeInfo>::Share(known);
    return S_OK;
  }
  if (described_ == Known::refused) return S_OK;
  HRESULT unreachable = S_OK;
  wire::Object::Client* object = Reachable(unreachable);
  if (object == nullptr) return unreachable;
  return apartment_->Await(*link_, object->typeInfoRequest().send(), [&](auto& response) {
    HRESULT hr = response.getHresult();
    if (FAILED(hr)) return hr;
    if (!response.hasDescription()) {
      described_ = Known::refused;
      return hr;
    }
    ITypeInfo* received = nullptr;
    if (HRESULT built = TypeFromWire(response.getDescription(), &received); FAILED(built)) return built;
    info = platform::ComPtr<ITypeInfo>::Adopt(received);
    LearnType(response.getType());
    link_->types.KeepInfo(type_, received);
    if (type_ == 0) ownTypeInfo_ = platform::ComPtr<ITypeInfo>::Share(received);
    return hr;
  });
}

// Answers the object gave with S_OK are kept for its type, so an object of
// a known type costs no call for names already asked.
HRESULT DispatchProxy::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* dispids) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if ((names == nullptr || dispids == nullptr) && count > 0) return E_POINTER;
  for (UINT i = 0; i < count; ++i)
    if (names[i] == nullptr) return E_INVALIDARG;
  HRESULT unreachable = S_OK;
  wire::Object::Client* object = Reachable(unreachable);
  if (object == nullptr) return unreachable;
  std::u16string key = TypeCatalog::NamesKey(names, count, lcid);
  if (const std::vector<DISPID>* answered = link_->types.Answered(type_, key)) {
    std::copy(answered->begin(), answered->end(), dispids);
    return S_OK;
  }
  auto request = object->getIdsOfNamesRequest();
  request.setLcid(lcid);
  auto wireNames = request.initNames(count);
  for (UINT i = 0; i < count; ++i) {
    UINT length = 0;
    while (names[i][length] != 0) ++length;
    auto units = wireNames[i].initUnits(length);
    for (UINT unit = 0; unit < length; ++unit) units.set(unit, static_cast<uint16_t>(names[i][unit]));
  }
  return apartment_->Await(*link_, request.send(), [&](auto& response) {
    auto answered = response.getDispids();
    for (UINT i = 0; i < count; ++i) dispids[i] = i < answered.size() ? answered[i] : DISPID_UNKNOWN;
    HRESULT hr = response.getHresult();
    LearnType(response.getType());
    if (hr == S_OK && answered.size() == count)
      link_->types.KeepAnswer(type_, std::move(key), std::vector<DISPID>(dispids, dispids + count));
    return hr;
  });
}

HRESULT DispatchProxy::Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                              VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (params == nullptr) return E_INVALIDARG;
  if (params->cNamedArgs > params->cArgs) return E_INVALIDARG;
  if ((params->cArgs > 0 && params->rgvarg == nullptr) ||
      (params->cNamedArgs > 0 && params->rgdispidNamedArgs == nullptr))
    return E_INVALIDARG;
  HRESULT unreachable = S_OK;
  wire::Object::Client* object = Reachable(unreachable);
  if (object == nullptr) return unreachable;
  UINT failedArgument = 0;
  auto failedWith = [&](HRESULT hr) {
    if (argumentError != nullptr) *argumentError = failedArgument;
    return hr;
  };
  if (directTarget_ != 0 && link_->channel != nullptr) {
    capnp::MallocMessageBuilder message(kCallFirstSegmentWords);
    capnp::BuilderCapabilityTable objects;
    auto call = objects.imbue(message.initRoot<wire::InvokeCall>());
    if (HRESULT hr = CallToWire(member, lcid, flags, *params, result != nullptr, call, *link_, failedArgument);
        FAILED(hr))
      return failedWith(hr);
    // Objects among the arguments need the protocol's capabilities.
    if (objects.getTable().size() == 0) return InvokeDirect(message, *params, result, exception, argumentError);
  }
  auto request = object->invokeRequest();
  if (HRESULT hr = CallToWire(member, lcid, flags, *params, result != nullptr, request, *link_, failedArgument);
      FAILED(hr))
    return failedWith(hr);
  return apartment_->Await(*link_, request.send(), [&](auto& answer) {
    LearnDirectTarget(answer.getDirectTarget());
    return AnswerFromWire(answer, *params, result, exception, argumentError, *link_);
  });
}

HRESULT DispatchProxy::InvokeDirect(capnp::MessageBuilder& call, const DISPPARAMS& params, VARIANT* result,
                                    EXCEPINFO* exception, UINT* argumentError) {
  if (HRESULT refused = apartment_->Unwaitable(*link_); FAILED(refused)) return refused;
  Link& link = *link_;
  auto answered = link.awaited.Expect([&](wire::InvokeAnswer::Reader answer) {
    return AnswerFromWire(answer, params, result, exception, argumentError, link);
  });
  KJ_DEFER(link.awaited.Abandon());
  if (link.channel == nullptr) return RPC_E_DISCONNECTED;
  // The channel lasts as long as its connection, which the apartment keeps
  // to its end, broken or not.
  MessageChannel& channel = *link.channel;
  {
    // After the releases made before it, which capnp sends turns later, in
    // one write with them.
    MessageChannel::Gathering together(channel);
    apartment_->SendPutOff();
    channel.SendDirectCall(directTarget_, call);
  }
  HRESULT hr = apartment_->Await(link, kj::mv(answered), [](HRESULT answer) { return answer; });
  // The return of a call that brought objects leaves before anything this
  // thread does next, so that the server lets go of them first, as the
  // order of COM's releases demands.
  if (link.awaited.CameByCall()) apartment_->PutOff();
  return hr;
}

// Next asks across in batches the object side bounds, until it has what was
// asked for or the object has no more.
HRESULT DispatchProxy::Next(ULONG count, VARIANT* items, ULONG* fetched) {
  if (fetched != nullptr) *fetched = 0;
  if (count == 0) return S_OK;
  if (items == nullptr || (fetched == nullptr && count != 1)) return E_INVALIDARG;
  HRESULT unreachable = S_OK;
  wire::Object::Client* object = Reachable(unreachable);
  if (object == nullptr) return unreachable;
  ULONG given = 0;
  HRESULT hr = S_OK;
  while (given < count && hr == S_OK) {
    auto request = object->enumNextRequest();
    request.setCount(count - given);
    hr = apartment_->Await(*link_, request.send(), [&](auto& response) {
      HRESULT answered = response.getHresult();
      auto wireItems = response.getItems();
      if (FAILED(answered) || wireItems.size() > count - given) return FAILED(answered) ? answered : E_UNEXPECTED;
      for (auto item : wireItems) {
        VariantInit(&items[given]);
        HRESULT received = VariantFromWire(item, items[given], *link_);
        if (FAILED(received)) return received;
        ++given;
      }
      // An object side that gives nothing with S_OK would never end.
      return wireItems.size() == 0 ? S_FALSE : answered;
    });
  }
  if (FAILED(hr)) {
    for (ULONG i = 0; i < given; ++i) VariantClear(&items[i]);
    return hr;
  }
  if (fetched != nullptr) *fetched = given;
  return given == count ? S_OK : S_FALSE;
}

HRESULT DispatchProxy::Skip(ULONG count) {
  HRESULT unreachable = S_OK;
  wire::Object::Client* object = Reachable(unreachable);
  if (object == nullptr) return unreachable;
  auto request = object->enumSkipRequest();
  request.setCount(count);
  return apartment_->Await(*link_, request.send(), [](auto& response) { return response.getHresult(); });
}

HRESULT DispatchProxy::Reset() {
  HRESULT unreachable = S_OK;
  wire::Object::Client* object = Reachable(unreachable);
  if (object == nullptr) return unreachable;
  return apartment_->Await(*link_, object->enumResetRequest().send(),
                           [](auto& response) { return response.getHresult(); });
}

HRESULT DispatchProxy::Clone(IEnumVARIANT** clone) {
  if (clone == nullptr) return E_POINTER;
  *clone = nullptr;
  HRESULT unreachable = S_OK;
  wire::Object::Client* object = Reachable(unreachable);
  if (object == nullptr) return unreachable;
  return apartment_->Await(*link_, object->enumCloneRequest().send(), [&](auto& response) {
    HRESULT hr = response.getHresult();
    if (FAILED(hr)) return hr;
    DispatchProxy* proxy = ProxyFromWire(response.getClone(), *link_, false);
    if (proxy == nullptr) return E_UNEXPECTED;
    proxy->enumerates_ = Known::given;
    *clone = static_cast<IEnumVARIANT*>(proxy);
    return hr;
  });
}

}  // namespace remote
