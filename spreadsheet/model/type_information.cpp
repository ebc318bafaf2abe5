/*
 * Turns a table of member shapes into the ITypeInfo an automation object gives its clients.
 * InterfaceDescription lays the table out as the structures CreateDispTypeInfo reads,
 * MakeTypeInformation has the system build type information from them, and ObjectTypeInfo wraps
 * that, answering from the table what the system's version cannot say: the type's name, optional
 * parameters and the ids of names. SharedTypeInformation keeps one finished wrapper for each
 * locale, so that later requests reuse it.
 */
#include "type_information.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/one_interface_object.h"

namespace model {

using platform::ComPtr;
namespace {

// CreateDispTypeInfo's input, kept for as long as the type information lives.
class InterfaceDescription {
 public:
  // The structures point into one another, so each vector is filled before a pointer to its
  // elements is taken: the names have their room reserved, a row's parameters are complete before
  // data() is called on them, and `data_` is set last, when `methods_` no longer grows.
  explicit InterfaceDescription(const MemberShapes& shapes) {
    names_.reserve(CountNames(shapes));
    parameters_.resize(shapes.size());
    for (std::size_t row = 0; row < shapes.size(); ++row) {
      const MemberShape& shape = shapes[row];
      std::vector<PARAMDATA>& parameters = parameters_[row];
      for (const Parameter& parameter : shape.parameters) parameters.push_back({Name(parameter.name), parameter.type});
      bool put = shape.kind == kPut;
      // A put's value comes last and has no name.
      if (put) parameters.push_back({Name(""), shape.type});
      // A put returns nothing, its type having gone to the value parameter above; a member without
      // a type returns nothing either.
      VARTYPE result = (put || shape.type == VT_EMPTY) ? static_cast<VARTYPE>(VT_VOID) : shape.type;
      // Slots follow the order of the table: row 0 gets slot 7 and row 2 slot 9.
      methods_.push_back({Name(shape.name), parameters.data(), shape.id, static_cast<UINT>(kFirstOwnSlot + row),
                          CC_STDCALL, static_cast<UINT>(parameters.size()), shape.kind, result});
    }
    data_ = {methods_.data(), static_cast<UINT>(methods_.size())};
  }

  INTERFACEDATA* Data() { return &data_; }

 private:
  // The slots after IUnknown's and IDispatch's.
  static constexpr std::size_t kFirstOwnSlot = 7;

  static std::size_t CountNames(const MemberShapes& shapes) {
    std::size_t count = 0;
    // The 2 stands for the member's own name and the empty name of a put's value. A put with one
    // parameter uses all 3 places; a get with one parameter uses 2 of its 3. A further name per
    // member needs a larger count here, or `names_` would reallocate and leave earlier pointers
    // dangling.
    for (std::size_t row = 0; row < shapes.size(); ++row) count += 2 + shapes[row].parameters.size();
    return count;
  }

  // Member and parameter names are ASCII. `names_` never grows beyond its
  // reserve, so the pointers handed out stay valid.
  OLECHAR* Name(const char* ascii) {
    std::basic_string<OLECHAR>& name = names_.emplace_back(ascii, ascii + std::char_traits<char>::length(ascii));
    return name.data();
  }

  std::vector<std::basic_string<OLECHAR>> names_;
  std::vector<std::vector<PARAMDATA>> parameters_;
  std::vector<METHODDATA> methods_;
  INTERFACEDATA data_{};
};

// The interface CreateDispTypeInfo describes, as the object's own type.
class ObjectTypeInfo final : public platform::OneInterfaceObject<ITypeInfo, IID_ITypeInfo> {
 public:
  ObjectTypeInfo(ComPtr<ITypeInfo> members, std::unique_ptr<InterfaceDescription> description,
                 const MemberShapes& shapes, const char16_t* typeName)
      : members_(std::move(members)), description_(std::move(description)), shapes_(shapes), typeName_(typeName) {}

  // The type's own name is the object's; its members' come from the table.
  HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID id, BSTR* name, BSTR* text, DWORD* helpContext,
                                             BSTR* helpFile) override {
    // Only the type itself, asked for as MEMBERID_NIL, is answered here. Each out pointer may be
    // null, and those without an answer are cleared.
    if (id != MEMBERID_NIL) return members_->GetDocumentation(id, name, text, helpContext, helpFile);
    if (text != nullptr) *text = nullptr;
    if (helpContext != nullptr) *helpContext = 0;
    if (helpFile != nullptr) *helpFile = nullptr;
    if (name != nullptr) {
      *name = SysAllocString(reinterpret_cast<const OLECHAR*>(typeName_));
      if (*name == nullptr) return E_OUTOFMEMORY;
    }
    return S_OK;
  }

  // Member descriptions cannot say a parameter is optional; the table can.
  HRESULT STDMETHODCALLTYPE GetFuncDesc(UINT index, FUNCDESC** description) override {
    HRESULT result = members_->GetFuncDesc(index, description);
    // The table row is found by index, which holds only while the system lists the functions in
    // table order. Where the id differs, the description goes back as the system made it.
    if (FAILED(result) || index >= shapes_.size() || (*description)->memid != shapes_[index].id) return result;
    const MemberShape& shape = shapes_[index];
    // A put's cParams also counts its value, which the table does not list: with one parameter in
    // the table cParams is 2, and only the first gets new flags.
    for (std::size_t i = 0; i < shape.parameters.size() && i < static_cast<std::size_t>((*description)->cParams); ++i) {
      // The flags are written into the description the system allocated, which the caller gives
      // back through ReleaseFuncDesc.
      USHORT& flags = (*description)->lprgelemdescParam[i].paramdesc.wParamFlags;
      flags = PARAMFLAG_FIN | (shape.parameters[i].optional ? PARAMFLAG_FOPT : 0);
    }
    return result;
  }

  // The same answer as the object's own GetIDsOfNames.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override {
    if (count == 0) return S_OK;
    if (names == nullptr || ids == nullptr) return E_INVALIDARG;
    return IdsOfNames(shapes_, names, count, ids);
  }

  // From here on the calls go straight to the system's type information, which knows the members
  // from the description.
  HRESULT STDMETHODCALLTYPE GetTypeAttr(TYPEATTR** attributes) override { return members_->GetTypeAttr(attributes); }
  HRESULT STDMETHODCALLTYPE GetTypeComp(ITypeComp** comp) override { return members_->GetTypeComp(comp); }
  HRESULT STDMETHODCALLTYPE GetVarDesc(UINT index, VARDESC** description) override {
    return members_->GetVarDesc(index, description);
  }
  HRESULT STDMETHODCALLTYPE GetNames(MEMBERID id, BSTR* names, UINT capacity, UINT* count) override {
    return members_->GetNames(id, names, capacity, count);
  }
  HRESULT STDMETHODCALLTYPE GetRefTypeOfImplType(UINT index, HREFTYPE* reference) override {
    return members_->GetRefTypeOfImplType(index, reference);
  }
  HRESULT STDMETHODCALLTYPE GetImplTypeFlags(UINT index, INT* flags) override {
    return members_->GetImplTypeFlags(index, flags);
  }
  HRESULT STDMETHODCALLTYPE Invoke(PVOID instance, MEMBERID id, WORD kind, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argumentError) override {
    return members_->Invoke(instance, id, kind, params, result, exception, argumentError);
  }
  HRESULT STDMETHODCALLTYPE GetDllEntry(MEMBERID id, INVOKEKIND kind, BSTR* library, BSTR* name,
                                        WORD* ordinal) override {
    return members_->GetDllEntry(id, kind, library, name, ordinal);
  }
  HRESULT STDMETHODCALLTYPE GetRefTypeInfo(HREFTYPE reference, ITypeInfo** info) override {
    return members_->GetRefTypeInfo(reference, info);
  }
  HRESULT STDMETHODCALLTYPE AddressOfMember(MEMBERID id, INVOKEKIND kind, PVOID* address) override {
    return members_->AddressOfMember(id, kind, address);
  }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, PVOID* object) override {
    return members_->CreateInstance(outer, riid, object);
  }
  HRESULT STDMETHODCALLTYPE GetMops(MEMBERID id, BSTR* mops) override { return members_->GetMops(id, mops); }
  HRESULT STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib** library, UINT* index) override {
    return members_->GetContainingTypeLib(library, index);
  }
  // Attributes and descriptions came from `members_`, so they must be released there too.
  void STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR* attributes) override { members_->ReleaseTypeAttr(attributes); }
  void STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC* description) override { members_->ReleaseFuncDesc(description); }
  void STDMETHODCALLTYPE ReleaseVarDesc(VARDESC* description) override { members_->ReleaseVarDesc(description); }

 private:
  ComPtr<ITypeInfo> members_;
  std::unique_ptr<InterfaceDescription> description_;
  MemberShapes shapes_;
  // Borrowed, not copied: the text must outlive this object, as a type's static kTypeName does.
  const char16_t* typeName_;
};

}  // namespace

// `*info` stays null on each failure. On success the caller owns the one reference the new object
// starts with, and the object owns the description.
HRESULT MakeTypeInformation(const MemberShapes& shapes, const char16_t* typeName, LCID locale, ITypeInfo** info) {
  *info = nullptr;
  try {
    auto description = std::make_unique<InterfaceDescription>(shapes);
    ITypeInfo* created = nullptr;
    HRESULT result = CreateDispTypeInfo(description->Data(), locale, &created);
    if (FAILED(result)) return result;
    // Adopted at once, so that the early returns below release it.
    auto coclass = ComPtr<ITypeInfo>::Adopt(created);
    // The answer is a class whose one implemented type lists the members.
    HREFTYPE reference = 0;
    result = coclass->GetRefTypeOfImplType(0, &reference);
    if (FAILED(result)) return result;
    ITypeInfo* members = nullptr;
    // The class is needed only to reach this type, and is released when the function returns.
    result = coclass->GetRefTypeInfo(reference, &members);
    if (FAILED(result)) return result;
    *info = new ObjectTypeInfo(ComPtr<ITypeInfo>::Adopt(members), std::move(description), shapes, typeName);
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// Only the locale is compared, not the shapes or the name, so one SharedTypeInformation must serve
// a single type: asked with another table for a locale it has, it would answer with the first
// table's type.
HRESULT SharedTypeInformation::Get(const MemberShapes& shapes, const char16_t* typeName, LCID locale,
                                   ITypeInfo** info) {
  for (auto& [madeFor, made] : made_) {
    if (madeFor == locale) {
      // This reference is the caller's; the list keeps its own.
      made->AddRef();
      *info = made.Get();
      return S_OK;
    }
  }
  HRESULT result = MakeTypeInformation(shapes, typeName, locale, info);
  if (FAILED(result)) return result;
  try {
    // The list takes a second reference beside the caller's. If it cannot grow, the caller still
    // has a valid object, hence the S_OK below.
    made_.emplace_back(locale, ComPtr<ITypeInfo>::Share(*info));
  } catch (const std::bad_alloc&) {
    // Not kept: the next object makes its own.
  }
  return S_OK;
}

}  // namespace model

