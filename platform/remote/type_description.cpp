/*
 * Copies an ITypeInfo into a wire message and builds a new one from such a message. TypeToWire
 * asks the type for its name and then for each function, which FunctionToWire writes out with its
 * parameters. TypeFromWire reads the same fields into plain data, checking the counts on the way,
 * and creates the type information only after everything has been read.
 */
#include "type_description.h"

#include <memory>
#include <vector>

#include "dispatch_type_info.h"
#include "variant_wire.h"
#include "wire_limits.h"

namespace remote {

namespace {

// Far more functions than any object has (a Range has fewer than 200).
constexpr uint32_t kMaxFunctions = 4096;

// Owns the names GetNames hands out, so that every way out of FunctionToWire frees them. Slots
// left unfilled stay null, which SysFreeString accepts.
struct OwnedNames {
  explicit OwnedNames(UINT capacity) : names(capacity, nullptr) {}
  ~OwnedNames() {
    for (BSTR name : names) SysFreeString(name);
  }
  std::vector<BSTR> names;
  UINT count = 0;
};

HRESULT FunctionToWire(ITypeInfo* info, const FUNCDESC& function, wire::TypeDescription::Function::Builder out) {
  out.setId(function.memid);
  out.setKind(static_cast<uint16_t>(function.invkind));
  out.setCallingConvention(static_cast<uint16_t>(function.callconv));
  out.setVtableOffset(function.oVft);
  out.setResult(function.elemdescFunc.tdesc.vt);
  // A negative count is taken as no parameters, since the cast alone would make it a huge number.
  UINT parameterCount = function.cParams < 0 ? 0 : static_cast<UINT>(function.cParams);
  // The member's name, then its parameters' (a put's value has none).
  OwnedNames names(parameterCount + 1);
  if (HRESULT hr = info->GetNames(function.memid, names.names.data(), parameterCount + 1, &names.count); FAILED(hr))
    return hr;
  // GetNames may give fewer names than there was room for; a name it did not give crosses as a
  // null text.
  BstrToWire(names.count > 0 ? names.names[0] : nullptr, out.initName());
  auto parameters = out.initParameters(parameterCount);
  for (UINT i = 0; i < parameterCount; ++i) {
    const ELEMDESC& parameter = function.lprgelemdescParam[i];
    parameters[i].setType(parameter.tdesc.vt);
    parameters[i].setFlags(parameter.paramdesc.wParamFlags);
    BstrToWire(i + 1 < names.count ? names.names[i + 1] : nullptr, parameters[i].initName());
  }
  return S_OK;
}

// A null text reads as an empty one; a text past the bound fails.
HRESULT TextFromWire(wire::Bstr::Reader in, std::u16string& text) {
  BSTR received = nullptr;
  if (HRESULT hr = BstrFromWire(in, received); FAILED(hr)) return hr;
  // The length comes from the BSTR itself, so zero units inside the text are kept.
  if (received != nullptr) text.assign(reinterpret_cast<const char16_t*>(received), SysStringLen(received));
  SysFreeString(received);
  return S_OK;
}

}  // namespace

HRESULT TypeToWire(ITypeInfo* info, wire::TypeDescription::Builder out) {
  BSTR name = nullptr;
  if (HRESULT hr = info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr); FAILED(hr)) return hr;
  BstrToWire(name, out.initName());
  SysFreeString(name);
  TYPEATTR* attributes = nullptr;
  if (HRESULT hr = info->GetTypeAttr(&attributes); FAILED(hr)) return hr;
  // The count is copied out because the attributes may not be read after their release.
  WORD count = attributes->cFuncs;
  info->ReleaseTypeAttr(attributes);
  auto functions = out.initFunctions(count);
  for (UINT i = 0; i < count; ++i) {
    FUNCDESC* function = nullptr;
    if (HRESULT hr = info->GetFuncDesc(i, &function); FAILED(hr)) return hr;
    HRESULT hr = FunctionToWire(info, *function, functions[i]);
    // Released before the result is looked at, so a failed function does not leak its description.
    info->ReleaseFuncDesc(function);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT TypeFromWire(wire::TypeDescription::Reader in, ITypeInfo** info) {
  *info = nullptr;
  auto functions = in.getFunctions();
  // Refused before anything is built from the list.
  if (functions.size() > kMaxFunctions) return E_INVALIDARG;
  // Functions gather here by value, so an early return frees whatever was read so far.
  platform::InterfaceData data{LOCALE_USER_DEFAULT, {}};
  if (HRESULT hr = TextFromWire(in.getName(), data.name); FAILED(hr)) return hr;
  for (auto function : functions) {
    auto parameters = function.getParameters();
    if (parameters.size() > kMaxArguments + 1) return E_INVALIDARG;
    // The wire holds the vtable offset in bytes, while the division makes it a slot number: with
    // 8-byte pointers, offset 56 becomes slot 7. The three empty lists are the name and the
    // parameter lists, filled in below.
    platform::FunctionData out{{},
                               {},
                               {},
                               function.getId(),
                               static_cast<UINT>(function.getVtableOffset()) / static_cast<UINT>(sizeof(void*)),
                               static_cast<CALLCONV>(function.getCallingConvention()),
                               function.getKind(),
                               function.getResult()};
    if (HRESULT hr = TextFromWire(function.getName(), out.name); FAILED(hr)) return hr;
    for (auto parameter : parameters) {
      std::u16string name;
      if (HRESULT hr = TextFromWire(parameter.getName(), name); FAILED(hr)) return hr;
      // The three lists grow together, so one index means the same parameter in each.
      out.parameterNames.push_back(std::move(name));
      out.parameterTypes.push_back(parameter.getType());
      out.parameterFlags.push_back(parameter.getFlags());
    }
    data.functions.push_back(std::move(out));
  }
  return platform::CreateInterfaceTypeInfo(std::move(data), info);
}

}  // namespace remote
