// CreateDispTypeInfo: type information for an IDispatch described by a list
// of members. As oleaut32 does, the answer is a coclass whose one
// implemented type is the interface that lists the members.
#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "dispatch_type_info.h"
#include "platform/com_ptr.h"
#include "platform/one_interface_object.h"
#include "platform.h"

namespace {

using platform::FunctionData;
using platform::InterfaceData;

char16_t FoldCase(char16_t unit) { return (unit >= u'a' && unit <= u'z') ? unit - u'a' + u'A' : unit; }

bool SameName(const std::u16string& name, const OLECHAR* candidate) {
  std::size_t i = 0;
  for (; candidate[i] != 0; ++i) {
    if (i == name.size() || FoldCase(name[i]) != FoldCase(candidate[i])) return false;
  }
  return i == name.size();
}

class DispTypeInfo final : public platform::OneInterfaceObject<ITypeInfo, IID_ITypeInfo> {
 public:
  // The interface when `implemented` is empty, else the coclass over it.
  DispTypeInfo(std::shared_ptr<const InterfaceData> data, platform::ComPtr<ITypeInfo> implemented)
      : data_(std::move(data)), implemented_(std::move(implemented)) {}

  HRESULT STDMETHODCALLTYPE GetTypeAttr(TYPEATTR** attributes) override {
    if (attributes == nullptr) return E_INVALIDARG;
    auto* answer = new (std::nothrow) TYPEATTR{};
    if (answer == nullptr) return E_OUTOFMEMORY;
    answer->lcid = data_->locale;
    answer->memidConstructor = MEMBERID_NIL;
    answer->memidDestructor = MEMBERID_NIL;
    answer->cbAlignment = 4;
    answer->wMajorVerNum = 0;
    if (IsCoclass()) {
      answer->typekind = TKIND_COCLASS;
      answer->cImplTypes = 1;
    } else {
      answer->typekind = TKIND_INTERFACE;
      answer->cFuncs = static_cast<WORD>(data_->functions.size());
      UINT slots = 0;
      for (const FunctionData& function : data_->functions) slots = std::max(slots, function.vtableIndex + 1);
      answer->cbSizeVft = static_cast<WORD>(slots * sizeof(void*));
    }
    *attributes = answer;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetFuncDesc(UINT index, FUNCDESC** description) override {
    if (description == nullptr) return E_INVALIDARG;
    *description = nullptr;
    const FunctionData* function = Function(index);
    if (function == nullptr) return TYPE_E_ELEMENTNOTFOUND;
    std::size_t count = function->parameterTypes.size();
    auto answer = std::unique_ptr<FUNCDESC>(new (std::nothrow) FUNCDESC{});
    auto parameters = std::unique_ptr<ELEMDESC[]>(count == 0 ? nullptr : new (std::nothrow) ELEMDESC[count]{});
    if (answer == nullptr || (count != 0 && parameters == nullptr)) return E_OUTOFMEMORY;
    for (std::size_t i = 0; i < count; ++i) {
      parameters[i].tdesc.vt = function->parameterTypes[i];
      if (i < function->parameterFlags.size()) parameters[i].paramdesc.wParamFlags = function->parameterFlags[i];
    }
    answer->memid = function->id;
    answer->funckind = FUNC_VIRTUAL;
    answer->invkind = static_cast<INVOKEKIND>(function->kind);
    answer->callconv = function->callingConvention;
    answer->cParams = static_cast<SHORT>(count);
    answer->oVft = static_cast<SHORT>(function->vtableIndex * sizeof(void*));
    answer->elemdescFunc.tdesc.vt = function->result;
    answer->lprgelemdescParam = parameters.release();
    *description = answer.release();
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetNames(MEMBERID id, BSTR* names, UINT capacity, UINT* count) override {
    if (names == nullptr || count == nullptr) return E_INVALIDARG;
    *count = 0;
    const FunctionData* function = FunctionWithId(id);
    if (function == nullptr) return TYPE_E_ELEMENTNOTFOUND;
    std::vector<const std::u16string*> all{&function->name};
    for (const std::u16string& name : function->parameterNames) all.push_back(&name);
    UINT filled = 0;
    for (; filled < capacity && filled < all.size(); ++filled) {
      names[filled] = SysAllocString(all[filled]->c_str());
      if (names[filled] == nullptr) {
        while (filled > 0) SysFreeString(names[--filled]);
        return E_OUTOFMEMORY;
      }
    }
    *count = filled;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetRefTypeOfImplType(UINT index, HREFTYPE* reference) override {
    if (reference == nullptr) return E_INVALIDARG;
    if (!IsCoclass() || index != 0) return TYPE_E_ELEMENTNOTFOUND;
    *reference = kInterfaceReference;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetImplTypeFlags(UINT index, INT* flags) override {
    if (flags == nullptr) return E_INVALIDARG;
    if (!IsCoclass() || index != 0) return TYPE_E_ELEMENTNOTFOUND;
    *flags = 0;
    return S_OK;
  }

  // The first name is a member's, the others its parameters' positions.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override {
    if (count == 0) return S_OK;
    if (names == nullptr || ids == nullptr || names[0] == nullptr) return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i) ids[i] = MEMBERID_NIL;
    const FunctionData* member = nullptr;
    for (const FunctionData& function : data_->functions) {
      if (SameName(function.name, names[0])) {
        member = &function;
        break;
      }
    }
    if (member == nullptr) return DISP_E_UNKNOWNNAME;
    ids[0] = member->id;
    bool allKnown = true;
    for (UINT i = 1; i < count; ++i) {
      for (std::size_t k = 0; names[i] != nullptr && k < member->parameterNames.size(); ++k) {
        if (SameName(member->parameterNames[k], names[i])) ids[i] = static_cast<MEMBERID>(k);
      }
      allKnown = allKnown && ids[i] != MEMBERID_NIL;
    }
    return allKnown ? S_OK : DISP_E_UNKNOWNNAME;
  }

  // The type's own name is the description's: none from CreateDispTypeInfo.
  HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID id, BSTR* name, BSTR* text, DWORD* helpContext,
                                             BSTR* helpFile) override {
    std::u16string answer = data_->name;
    if (id != MEMBERID_NIL) {
      const FunctionData* function = FunctionWithId(id);
      if (function == nullptr) return TYPE_E_ELEMENTNOTFOUND;
      answer = function->name;
    }
    if (text != nullptr) *text = nullptr;
    if (helpContext != nullptr) *helpContext = 0;
    if (helpFile != nullptr) *helpFile = nullptr;
    if (name != nullptr) {
      *name = SysAllocString(answer.c_str());
      if (*name == nullptr) return E_OUTOFMEMORY;
    }
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetRefTypeInfo(HREFTYPE reference, ITypeInfo** info) override {
    if (info == nullptr) return E_INVALIDARG;
    *info = nullptr;
    if (!IsCoclass() || reference != kInterfaceReference) return TYPE_E_ELEMENTNOTFOUND;
    implemented_->AddRef();
    *info = implemented_.Get();
    return S_OK;
  }

  void STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR* attributes) override { delete attributes; }
  void STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC* description) override {
    if (description == nullptr) return;
    delete[] description->lprgelemdescParam;
    delete description;
  }
  void STDMETHODCALLTYPE ReleaseVarDesc(VARDESC*) override {}

  // What no client of such type information asks.
  HRESULT STDMETHODCALLTYPE GetTypeComp(ITypeComp** comp) override { return Unimplemented(comp); }
  HRESULT STDMETHODCALLTYPE GetVarDesc(UINT, VARDESC** description) override { return Unimplemented(description); }
  HRESULT STDMETHODCALLTYPE Invoke(PVOID, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetDllEntry(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE AddressOfMember(MEMBERID, INVOKEKIND, PVOID* address) override {
    return Unimplemented(address);
  }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID, PVOID* object) override { return Unimplemented(object); }
  HRESULT STDMETHODCALLTYPE GetMops(MEMBERID, BSTR* mops) override { return Unimplemented(mops); }
  HRESULT STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib** library, UINT*) override { return Unimplemented(library); }

 private:
  static constexpr HREFTYPE kInterfaceReference = 0;

  template <class Out>
  static HRESULT Unimplemented(Out* out) {
    if (out != nullptr) *out = nullptr;
    return E_NOTIMPL;
  }

  bool IsCoclass() const { return static_cast<bool>(implemented_); }
  const FunctionData* Function(UINT index) const {
    if (IsCoclass() || index >= data_->functions.size()) return nullptr;
    return &data_->functions[index];
  }
  const FunctionData* FunctionWithId(MEMBERID id) const {
    if (IsCoclass()) return nullptr;
    for (const FunctionData& function : data_->functions) {
      if (function.id == id) return &function;
    }
    return nullptr;
  }

  std::shared_ptr<const InterfaceData> data_;
  platform::ComPtr<ITypeInfo> implemented_;
};

std::u16string Text(const OLECHAR* text) { return text == nullptr ? std::u16string() : std::u16string(text); }

}  // namespace

extern "C" HRESULT CreateDispTypeInfo(INTERFACEDATA* description, LCID locale, ITypeInfo** info) {
  if (info == nullptr) return E_INVALIDARG;
  *info = nullptr;
  if (description == nullptr || (description->cMembers != 0 && description->pmethdata == nullptr)) {
    return E_INVALIDARG;
  }
  try {
    auto data = std::make_shared<InterfaceData>();
    data->locale = locale;
    for (UINT i = 0; i < description->cMembers; ++i) {
      const METHODDATA& method = description->pmethdata[i];
      if (method.cArgs != 0 && method.ppdata == nullptr) return E_INVALIDARG;
      FunctionData function{Text(method.szName), {}, {}, method.dispid, method.iMeth, method.cc, method.wFlags,
                            method.vtReturn};
      for (UINT k = 0; k < method.cArgs; ++k) {
        function.parameterNames.push_back(Text(method.ppdata[k].szName));
        function.parameterTypes.push_back(method.ppdata[k].vt);
      }
      data->functions.push_back(std::move(function));
    }
    auto members = platform::ComPtr<ITypeInfo>::Adopt(new DispTypeInfo(data, {}));
    *info = new DispTypeInfo(std::move(data), std::move(members));
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT platform::CreateInterfaceTypeInfo(InterfaceData data, ITypeInfo** info) {
  *info = nullptr;
  try {
    *info = new DispTypeInfo(std::make_shared<const InterfaceData>(std::move(data)), {});
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}
