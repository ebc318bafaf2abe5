// The IUnknown and IDispatch of every automation object of the server. An
// object names its member table (`kMembers`), its type (`kTypeName`, what
// its type information is called) and its trace name (`TraceName()`); names,
// calls and type information come from the table, and a member's handler
// runs once the call has passed the contract checks. An object of a workbook
// names it (`OwningWorkbook()`, null once closed), and every call that
// changes it clears the workbook's Saved.
#pragma once

#include <memory>
#include <new>
#include <span>
#include <string>
#include <utility>

#include "document_changes.h"
#include "invoke_contract.h"
#include "member_table.h"
#include "platform/com_ptr.h"
#include "server_context.h"
#include "type_information.h"

namespace model {

using platform::ComPtr;

// Windows declares its interfaces without a destructor; an object ends in its
// own Release, never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <class Object>
class DispatchObject : public IDispatch {
#pragma GCC diagnostic pop
 public:
  DispatchObject(const DispatchObject&) = delete;
  DispatchObject& operator=(const DispatchObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || IsOwnIid(riid)) {
      AddRef();
      *object = static_cast<IDispatch*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

  // Every reference a client holds counts towards the server's lifetime; the
  // server itself never holds its automation objects.
  ULONG STDMETHODCALLTYPE AddRef() override {
    application_->server->lifetime->AddReference();
    return ++references_;
  }

  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --references_;
    // The lifetime outlives this object, so its listener runs after the delete.
    std::shared_ptr<ServerLifetime> lifetime = application_->server->lifetime;
    if (left == 0) delete static_cast<Object*>(this);
    lifetime->ReleaseReference();
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 1;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    // Never destroyed: objects may outlive the statics of their module.
    static auto* shared = new SharedTypeInformation;
    return shared->Get(MemberShapes::Of(Object::kMembers), Object::kTypeName, locale, info);
  }

  // The first name is a member's, the others its parameters'.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT nameCount, LCID,
                                          DISPID* ids) override {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (nameCount == 0) return S_OK;
    if (names == nullptr || ids == nullptr) return E_INVALIDARG;
    return IdsOfNames(MemberShapes::Of(Object::kMembers), names, nameCount, ids);
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID riid, LCID locale, WORD kind, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override {
    auto* self = static_cast<Object*>(this);
    ConversationTrace* trace = application_->server->trace.get();
    std::u16string name;
    try {
      if (trace != nullptr) name = self->TraceName();
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    return InvokeChecked({member, &riid, locale, kind, params, result, exception, argumentError},
                         MemberShapes::Of(Object::kMembers),
                         [self](std::size_t row, MemberCall& call) { return Serve(*self, row, call); },
                         trace, name);
  }

 protected:
  explicit DispatchObject(std::shared_ptr<ApplicationContext> application) : application_(std::move(application)) {
    application_->server->lifetime->AddReference();
  }
  ~DispatchObject() = default;

  ApplicationContext& Application() const { return *application_; }
  const std::shared_ptr<ApplicationContext>& SharedApplication() const { return application_; }
  // The client whose call this is, as the host tells it.
  std::uint64_t CurrentClient() const {
    const auto& client = application_->server->settings.currentClient;
    return client ? client() : 0;
  }

 private:
  // An object that others of this server take as an argument names an IID
  // of its own (`kOwnIid`), known only here, by which it is found again.
  static bool IsOwnIid(REFIID riid) {
    if constexpr (requires { Object::kOwnIid; }) return riid == Object::kOwnIid;
    return false;
  }

  static HRESULT Serve(Object& self, std::size_t row, MemberCall& call) {
    const Member<Object>& member = Object::kMembers[row];
    HRESULT hr = (self.*(member.handler))(call);
    if constexpr (requires { self.OwningWorkbook(); }) {
      if (SUCCEEDED(hr) && ChangesDocument(member.shape))
        if (auto workbook = self.OwningWorkbook()) workbook->SetSaved(false);
    }
    return hr;
  }

  std::shared_ptr<ApplicationContext> application_;
  ULONG references_ = 1;
};

// The object of this server behind an interface pointer of unknown origin,
// asked for by its own IID; null for anything else.
template <class Object>
ComPtr<Object> ServerObjectOf(IUnknown* unknown) {
  ComPtr<IDispatch> self;
  if (unknown == nullptr || FAILED(unknown->QueryInterface(Object::kOwnIid, self.PutVoid()))) return {};
  return ComPtr<Object>::Adopt(static_cast<Object*>(self.Detach()));
}

// A new automation object with the one reference its caller receives.
template <class Object, class... Arguments>
ComPtr<IDispatch> MakeObject(Arguments&&... arguments) {
  return ComPtr<IDispatch>::Adopt(new Object(std::forward<Arguments>(arguments)...));
}

}  // namespace model
