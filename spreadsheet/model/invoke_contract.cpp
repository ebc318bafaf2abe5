#include "invoke_contract.h"

#include <new>

namespace model {
namespace {

// The shape of the call itself, whatever member it names.
HRESULT CheckParams(const InvokeRequest& request) {
  if (request.riid == nullptr || *request.riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  const DISPPARAMS* params = request.params;
  if (params == nullptr) return E_INVALIDARG;
  if (params->cArgs > 0 && params->rgvarg == nullptr) return E_INVALIDARG;
  if (params->cNamedArgs > params->cArgs) return E_INVALIDARG;
  if (params->cNamedArgs > 0 && params->rgdispidNamedArgs == nullptr) return E_INVALIDARG;
  return S_OK;
}

// Named arguments: a put names its value DISPID_PROPERTYPUT, and no member
// has parameters of its own to name.
HRESULT CheckNames(const DISPPARAMS& params, bool put, UINT& blamed) {
  UINT first = 0;
  if (put) {
    if (params.cArgs == 0) return DISP_E_BADPARAMCOUNT;
    if (params.cNamedArgs == 0 || params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTOPTIONAL;
    first = 1;
  }
  if (params.cNamedArgs > first) {
    blamed = first;
    return DISP_E_PARAMNOTFOUND;
  }
  return S_OK;
}

HRESULT RunChecked(const InvokeRequest& request, const MemberShape* row,
                   const std::function<HRESULT(MemberCall&)>& handler, std::optional<UINT>& blamed) {
  if (HRESULT hr = CheckParams(request); FAILED(hr)) return hr;
  if (row == nullptr) return DISP_E_MEMBERNOTFOUND;
  const DISPPARAMS& params = *request.params;
  bool put = row->kind == kPut;
  UINT blamedName = 0;
  if (HRESULT hr = CheckNames(params, put, blamedName); FAILED(hr)) {
    if (hr == DISP_E_PARAMNOTFOUND) blamed = blamedName;
    return hr;
  }
  UINT positional = params.cArgs - params.cNamedArgs;
  if (positional < row->minArguments || positional > row->maxArguments) return DISP_E_BADPARAMCOUNT;
  MemberCall call(params, put, request.result, request.exception);
  HRESULT hr;
  try {
    hr = handler(call);
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  } catch (...) {
    hr = E_UNEXPECTED;
  }
  blamed = call.Blamed();
  return hr;
}

}  // namespace

HRESULT InvokeChecked(const InvokeRequest& request, const MemberShape* row,
                      const std::function<HRESULT(MemberCall&)>& handler, ConversationTrace* trace,
                      std::u16string_view objectName) {
  std::optional<UINT> blamed;
  HRESULT hr = RunChecked(request, row, handler, blamed);
  if (FAILED(hr) && blamed && request.argumentError != nullptr) *request.argumentError = *blamed;
  if (trace != nullptr) {
    // A line the trace has no memory for is lost; the call's result stands.
    try {
      trace->Record({.object = objectName,
                     .member = request.member,
                     .kind = request.kind,
                     .params = request.params,
                     .result = hr,
                     .argumentError = FAILED(hr) ? blamed : std::nullopt});
    } catch (const std::bad_alloc&) {
    }
  }
  return hr;
}

bool NameMatches(const char* name, const OLECHAR* candidate) {
  if (candidate == nullptr) return false;
  std::u16string wanted(name, name + std::char_traits<char>::length(name));
  std::u16string given;
  for (const OLECHAR* unit = candidate; *unit != 0; ++unit) given.push_back(static_cast<char16_t>(*unit));
  return SameName(wanted, given);
}

}  // namespace model
