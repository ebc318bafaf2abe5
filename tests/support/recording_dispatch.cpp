#include "recording_dispatch.h"

#include <cstring>

namespace recording {

std::array<unsigned char, sizeof(VARIANT)> BytesOf(const VARIANT& value) {
  std::array<unsigned char, sizeof(VARIANT)> bytes;
  std::memcpy(bytes.data(), &value, sizeof(VARIANT));
  return bytes;
}

std::optional<std::u16string> TextOf(BSTR text) {
  if (text == nullptr) return std::nullopt;
  return std::u16string(reinterpret_cast<const char16_t*>(text), SysStringLen(text));
}

std::u16string Widen(const std::string& text) {
  std::u16string wide;
  for (unsigned char byte : text) wide.push_back(byte);
  return wide;
}

double ReceivedArgument::Number() const {
  double number;
  std::memcpy(&number, bytes.data() + offsetof(VARIANT, dblVal), sizeof number);
  return number;
}

Reply Reply::Failing(HRESULT result) { return Reply{result, std::nullopt, std::nullopt, false}; }
Reply Reply::NewObject(std::string kind) { return Reply{S_OK, std::move(kind), std::nullopt, false}; }
Reply Reply::Value(const VARIANT& value) { return Reply{S_OK, std::nullopt, value, false}; }
Reply Reply::Exception() { return Reply{DISP_E_EXCEPTION, std::nullopt, std::nullopt, true}; }

RecordingDispatch::RecordingDispatch(RecordingServer& server, int id, std::string kind)
    : server_(server), id_(id), kind_(std::move(kind)) {}

HRESULT RecordingDispatch::QueryInterface(REFIID riid, void** ppvObject) {
  ++queries_;
  server_.Note(Event::Type::kQueryInterface, *this);
  bool known = IsEqualIID(riid, IID_IUnknown) || (IsEqualIID(riid, IID_IDispatch) && server_.refusingKinds_.count(kind_) == 0);
  if (!known) {
    *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  *ppvObject = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

ULONG RecordingDispatch::AddRef() {
  ++addRefs_;
  ++references_;
  server_.Note(Event::Type::kAddRef, *this);
  return references_;
}

ULONG RecordingDispatch::Release() {
  ++releases_;
  // An extra Release is recorded, not wrapped round, so a test sees it.
  if (references_ > 0) --references_;
  server_.Note(Event::Type::kRelease, *this);
  return references_;
}

HRESULT RecordingDispatch::GetTypeInfoCount(UINT* pctinfo) {
  *pctinfo = 0;
  return S_OK;
}

HRESULT RecordingDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  *ppTInfo = nullptr;
  return E_NOTIMPL;
}

HRESULT RecordingDispatch::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  ++nameLookups_;
  return E_NOTIMPL;
}

HRESULT RecordingDispatch::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                  DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                  UINT* puArgErr) {
  InvokeRecord call{};
  call.objectId = id_;
  call.objectKind = kind_;
  call.member = dispIdMember;
  call.interfaceId = riid;
  call.locale = lcid;
  call.kind = wFlags;
  call.cArgs = pDispParams->cArgs;
  call.cNamedArgs = pDispParams->cNamedArgs;
  for (UINT i = 0; i < pDispParams->cArgs; ++i) {
    const VARIANT& argument = pDispParams->rgvarg[i];
    ReceivedArgument received{BytesOf(argument), argument.vt, std::nullopt};
    if (argument.vt == VT_BSTR) received.text = TextOf(argument.bstrVal);
    call.arguments.push_back(received);
  }
  for (UINT i = 0; i < pDispParams->cNamedArgs; ++i) call.namedIds.push_back(pDispParams->rgdispidNamedArgs[i]);
  call.result = pVarResult;
  if (pVarResult != nullptr) call.resultOnEntry = BytesOf(*pVarResult);
  call.exceptionGiven = pExcepInfo != nullptr;
  if (pExcepInfo != nullptr) {
    static const EXCEPINFO zero{};
    call.exceptionZeroFilled = std::memcmp(pExcepInfo, &zero, sizeof zero) == 0;
  }
  call.argumentErrorGiven = puArgErr != nullptr;
  if (puArgErr != nullptr) call.argumentErrorOnEntry = *puArgErr;
  return server_.Answer(*this, call, pVarResult, pExcepInfo);
}

RecordingServer::RecordingServer() {
  // Room for a whole program run up front, so that recording a call without
  // arguments allocates nothing and heap counts around a call stay the
  // caller's own.
  calls_.reserve(4096);
  events_.reserve(16384);
}

RecordingServer::~RecordingServer() {
  for (auto& reply : replies_)
    if (reply.second.value) VariantClear(&*reply.second.value);
}

RecordingDispatch& RecordingServer::CreateObject(const std::string& kind) {
  objects_.push_back(std::make_unique<RecordingDispatch>(*this, static_cast<int>(objects_.size()) + 1, kind));
  Note(Event::Type::kCreated, *objects_.back());
  return *objects_.back();
}

void RecordingServer::Respond(const std::string& kind, DISPID member, Reply reply) {
  auto key = std::make_pair(kind, member);
  auto old = replies_.find(key);
  if (old != replies_.end() && old->second.value) VariantClear(&*old->second.value);
  if (reply.value) {
    // The server keeps its own copy, so a test may clear the value it gave.
    VARIANT copy{};
    VariantCopy(&copy, &*reply.value);
    reply.value = copy;
  }
  replies_[key] = reply;
}

std::vector<RecordingDispatch*> RecordingServer::ObjectsOfKind(const std::string& kind) {
  std::vector<RecordingDispatch*> found;
  for (auto& object : objects_)
    if (object->Kind() == kind) found.push_back(object.get());
  return found;
}

void RecordingServer::Note(Event::Type type, const RecordingDispatch& object) {
  events_.push_back(Event{type, object.Id(), object.References(), calls_.size()});
}

HRESULT RecordingServer::Answer(RecordingDispatch& object, const InvokeRecord& call, VARIANT* result,
                                EXCEPINFO* exception) {
  calls_.push_back(call);
  events_.push_back(Event{Event::Type::kInvoke, object.Id(), object.References(), calls_.size() - 1});
  auto found = replies_.find(std::make_pair(object.Kind(), call.member));
  if (found == replies_.end()) return S_OK;
  const Reply& reply = found->second;
  if (reply.exception && exception != nullptr) {
    static const char16_t source[] = u"Recording", description[] = u"Refused on purpose", helpFile[] = u"help.hlp";
    exception->wCode = 1000;
    exception->bstrSource = SysAllocString(reinterpret_cast<const OLECHAR*>(source));
    exception->bstrDescription = SysAllocString(reinterpret_cast<const OLECHAR*>(description));
    exception->bstrHelpFile = SysAllocString(reinterpret_cast<const OLECHAR*>(helpFile));
  }
  if (FAILED(reply.result) || result == nullptr) return reply.result;
  // Written over the result without clearing it, as servers do.
  if (reply.newObjectKind) {
    RecordingDispatch& child = CreateObject(*reply.newObjectKind);
    child.AddRef();
    std::memset(result, 0, sizeof(VARIANT));
    result->vt = VT_DISPATCH;
    result->pdispVal = &child;
  } else if (reply.value) {
    std::memset(result, 0, sizeof(VARIANT));
    VariantCopy(result, &*reply.value);
  }
  return reply.result;
}

RecordingClassFactory::RecordingClassFactory(RecordingServer& server, std::string kind)
    : server_(server), kind_(std::move(kind)) {}

HRESULT RecordingClassFactory::QueryInterface(REFIID riid, void** ppvObject) {
  if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory)) {
    *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  *ppvObject = static_cast<IClassFactory*>(this);
  AddRef();
  return S_OK;
}

ULONG RecordingClassFactory::AddRef() { return ++references_; }

ULONG RecordingClassFactory::Release() {
  if (references_ > 0) --references_;
  return references_;
}

HRESULT RecordingClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) {
  *ppvObject = nullptr;
  if (pUnkOuter != nullptr) return CLASS_E_NOAGGREGATION;
  ++creations_;
  return server_.CreateObject(kind_).QueryInterface(riid, ppvObject);
}

HRESULT RecordingClassFactory::LockServer(BOOL) { return S_OK; }

}  // namespace recording
