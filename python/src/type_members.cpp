#include "type_members.h"

#include <algorithm>
#include <map>
#include <string>

#include "com_error.h"

namespace py = pybind11;

namespace xlfill_python {
namespace {

// Types kept at most: objects that give a new ITypeInfo each time are
// described each time instead.
constexpr std::size_t kMaxTypes = 1024;

struct Member {
  std::u16string name;
  int kinds = 0;
  int required = -1;  // none known yet
  int takes = 0;      // the most arguments a get or call of it takes
  DISPID dispid = DISPID_UNKNOWN;
  bool dispidAgrees = true;  // every function of the name has the one DISPID
};

// Arguments a get or call cannot do without: those neither optional nor
// with a default.
int RequiredOf(const FUNCDESC& function) {
  int required = 0;
  for (SHORT i = 0; i < function.cParams; ++i)
    if ((function.lprgelemdescParam[i].paramdesc.wParamFlags & (PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT)) == 0)
      ++required;
  return required;
}

std::u16string Lower(std::u16string text) {
  for (char16_t& unit : text)
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
  return text;
}

py::dict Describe(ITypeInfo* info) {
  TYPEATTR* attributes = nullptr;
  Check(info->GetTypeAttr(&attributes));
  WORD count = attributes->cFuncs;
  info->ReleaseTypeAttr(attributes);
  std::map<std::u16string, Member> members;
  for (UINT i = 0; i < count; ++i) {
    FUNCDESC* function = nullptr;
    Check(info->GetFuncDesc(i, &function));
    BSTR name = nullptr;
    UINT named = 0;
    HRESULT hr = info->GetNames(function->memid, &name, 1, &named);
    if (SUCCEEDED(hr) && named == 1) {
      std::u16string text(reinterpret_cast<const char16_t*>(name), SysStringLen(name));
      Member& member = members[Lower(text)];
      member.name = text;
      if (member.kinds != 0 && member.dispid != function->memid) member.dispidAgrees = false;
      member.dispid = function->memid;
      member.kinds |= function->invkind;
      if (function->invkind & (INVOKE_FUNC | INVOKE_PROPERTYGET)) {
        int required = RequiredOf(*function);
        if (member.required < 0 || required < member.required) member.required = required;
        member.takes = std::max<int>(member.takes, function->cParams);
      }
    }
    SysFreeString(name);
    info->ReleaseFuncDesc(function);
    Check(hr);
  }
  py::dict described;
  for (const auto& [key, member] : members)
    described[py::cast(key)] = py::make_tuple(member.name, member.kinds, member.required < 0 ? 0 : member.required,
                                              member.takes, member.dispidAgrees ? py::cast(member.dispid) : py::none());
  return described;
}

}  // namespace

py::object MembersOf(IDispatch* object) {
  // Types seen, each held so that its pointer never stands for another.
  static auto* described = new std::map<ITypeInfo*, py::object>;
  UINT count = 0;
  if (FAILED(object->GetTypeInfoCount(&count)) || count == 0) return py::none();
  ITypeInfo* info = nullptr;
  Check(object->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info));
  auto found = described->find(info);
  if (found != described->end()) {
    info->Release();
    return found->second;
  }
  py::object members;
  try {
    members = Describe(info);
  } catch (...) {
    info->Release();
    throw;
  }
  if (described->size() < kMaxTypes) {
    described->emplace(info, members);
  } else {
    info->Release();
  }
  return members;
}

}  // namespace xlfill_python
