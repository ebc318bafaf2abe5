/*
 * Takes a raw Invoke request through a fixed sequence: check the call's shape, resolve the member
 * to a row, then either forward to the object a getter returns or bind the arguments and run the
 * row's handler. Failures travel back as an HRESULT plus an optional blamed slot, which
 * InvokeChecked alone copies to the client's argumentError before it records the trace line.
 * Nothing reaches a handler until the steps before it have succeeded.
 */
#include "invoke_contract.h"

#include <new>
#include <vector>

#include "argument_values.h"
#include "platform/com_ptr.h"

namespace model {

using platform::ComPtr;
namespace {

// The shape of the call itself, whatever member it names.
HRESULT CheckParams(const InvokeRequest& request) {
  if (request.riid == nullptr || *request.riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  const DISPPARAMS* params = request.params;
  if (params == nullptr) return E_INVALIDARG;
  if (params->cArgs > 0 && params->rgvarg == nullptr) return E_INVALIDARG;
  // Bind subtracts these unsigned counts: with 0 arguments and 1 name the difference would wrap to
  // a huge positional count.
  if (params->cNamedArgs > params->cArgs) return E_INVALIDARG;
  if (params->cNamedArgs > 0 && params->rgdispidNamedArgs == nullptr) return E_INVALIDARG;
  return S_OK;
}

// A put names its value DISPID_PROPERTYPUT and passes it first.
HRESULT CheckPutValue(const DISPPARAMS& params) {
  if (params.cArgs == 0) return DISP_E_BADPARAMCOUNT;
  if (params.cNamedArgs == 0 || params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTOPTIONAL;
  return S_OK;
}

// Has static lifetime, so a bound argument can point at it for as long as the handler runs.
const VARIANT kMissing = [] {
  VARIANT missing;
  VariantInit(&missing);
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  return missing;
}();

// What an omitted parameter with a default stands for; plain numbers and
// booleans only, so it owns nothing.
VARIANT DefaultOf(const Parameter& parameter) {
  VARIANT number;
  VariantInit(&number);
  number.vt = VT_R8;
  number.dblVal = parameter.defaultValue;
  VARIANT value;
  VariantInit(&value);
  // Table defaults are stored as doubles and converted here: 1 with VT_BOOL becomes VARIANT_TRUE.
  // If the conversion fails, the handler gets the plain VT_R8.
  if (FAILED(VariantChangeType(&value, &number, 0, parameter.defaultType))) return number;
  return value;
}

// Every parameter of the row gets an argument: the positional ones in order,
// the named ones where they name, the rest their default or missing.
HRESULT Bind(const DISPPARAMS& params, const MemberShape& row, bool put, std::vector<BoundArgument>& bound,
             std::vector<VARIANT>& defaults, std::optional<UINT>& blamed) {
  std::size_t count = row.parameters.size();
  // A put's value is itself a named argument, so it never counts as positional.
  UINT positional = params.cArgs - params.cNamedArgs;
  if (positional > count) return DISP_E_BADPARAMCOUNT;
  bound.assign(count, {});
  for (UINT k = 0; k < positional; ++k) {
    // Clients fill rgvarg from last to first, named arguments ahead of positional ones. With three
    // arguments, one of them named, parameter 0 is in slot 2, parameter 1 in slot 1 and the named
    // one in slot 0.
    UINT slot = params.cArgs - 1 - k;
    bound[k] = {&params.rgvarg[slot], slot};
  }
  for (UINT i = put ? 1 : 0; i < params.cNamedArgs; ++i) {
    DISPID name = params.rgdispidNamedArgs[i];
    // The sign test must come first, as the name then indexes bound. A parameter already filled,
    // by position or by an earlier name, is refused rather than overwritten.
    if (name < 0 || static_cast<std::size_t>(name) >= count || bound[name].value != nullptr) {
      blamed = i;
      return DISP_E_PARAMNOTFOUND;
    }
    bound[name] = {&params.rgvarg[i], i};
  }
  // bound keeps pointers into defaults; without the reservation a later emplace_back could
  // reallocate and leave them dangling.
  defaults.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    const Parameter& parameter = row.parameters[k];
    BoundArgument& argument = bound[k];
    if (argument.value != nullptr && !IsMissing(*argument.value)) continue;
    if (!parameter.optional) {
      // An argument that was not passed has no slot to blame, so the count is at fault; one passed
      // as the missing marker is blamed by its slot.
      if (argument.value == nullptr) return DISP_E_BADPARAMCOUNT;
      blamed = argument.slot;
      return DISP_E_PARAMNOTOPTIONAL;
    }
    if (parameter.defaultType != VT_EMPTY) {
      argument = {&defaults.emplace_back(DefaultOf(parameter)), std::nullopt};
    } else {
      argument = {&kMissing, std::nullopt};
    }
  }
  return S_OK;
}

// Turns exceptions into HRESULTs so that none crosses the COM boundary. The blamed slot is copied
// out even when the handler threw or succeeded; InvokeChecked uses it only on failure.
HRESULT RunHandler(const RunMember& run, std::size_t row, MemberCall& call, std::optional<UINT>& blamed) {
  HRESULT hr;
  try {
    hr = run(row, call);
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  } catch (...) {
    hr = E_UNEXPECTED;
  }
  blamed = call.Blamed();
  return hr;
}

// The get runs without arguments; the object it gives takes the whole call
// on its default member, which answers puArgErr itself.
HRESULT Forward(const InvokeRequest& request, const RunMember& run, std::size_t row) {
  VARIANT object;
  VariantInit(&object);
  std::optional<UINT> unused;
  // Only getters without parameters are forwarded, so an empty argument list is enough here.
  MemberCall getter({}, nullptr, &object, request.exception);
  if (HRESULT hr = RunHandler(run, row, getter, unused); FAILED(hr)) {
    VariantClear(&object);
    return hr;
  }
  if (object.vt != VT_DISPATCH || object.pdispVal == nullptr) {
    VariantClear(&object);
    return DISP_E_MEMBERNOTFOUND;
  }
  // Takes over the reference held by the VARIANT, which is therefore not cleared, and keeps the
  // object alive until its Invoke returns.
  ComPtr<IDispatch> target = ComPtr<IDispatch>::Adopt(object.pdispVal);
  return target->Invoke(DISPID_VALUE, IID_NULL, request.locale, request.kind, request.params, request.result,
                        request.exception, request.argumentError);
}

// Every argument but a put's value counts towards forwarding.
unsigned ArgumentsBesidesValue(const DISPPARAMS& params) {
  // For ws.Cells(2, 3) = 5 there are three arguments, one named DISPID_PROPERTYPUT, which leaves
  // 2.
  unsigned values = 0;
  for (UINT i = 0; i < params.cNamedArgs; ++i) values += params.rgdispidNamedArgs[i] == DISPID_PROPERTYPUT ? 1 : 0;
  return params.cArgs - values;
}

HRESULT RunChecked(const InvokeRequest& request, const MemberShapes& shapes, const RunMember& run,
                   std::optional<UINT>& blamed) {
  // Has to come first: counting the arguments for the resolution already reads the arrays checked
  // here.
  if (HRESULT hr = CheckParams(request); FAILED(hr)) return hr;
  const DISPPARAMS& params = *request.params;
  Resolution resolved = ResolveMember(shapes, request.member, request.kind, ArgumentsBesidesValue(params));
  if (!resolved.found) return DISP_E_MEMBERNOTFOUND;
  // Forwarding skips the put check and the binding, since the arguments belong to the target's
  // member. blamed stays empty, so InvokeChecked does not overwrite an argumentError the target
  // has set.
  if (resolved.forward) return Forward(request, run, resolved.row);
  const MemberShape& row = shapes[resolved.row];
  bool put = row.kind == kPut;
  if (put) {
    if (HRESULT hr = CheckPutValue(params); FAILED(hr)) return hr;
  }
  // MemberCall only refers to these vectors, so they must outlive the handler's run.
  std::vector<BoundArgument> bound;
  std::vector<VARIANT> defaults;
  if (HRESULT hr = Bind(params, row, put, bound, defaults, blamed); FAILED(hr)) return hr;
  MemberCall call(bound, put ? &params.rgvarg[0] : nullptr, put ? nullptr : request.result, request.exception);
  return RunHandler(run, resolved.row, call, blamed);
}

}  // namespace

HRESULT InvokeChecked(const InvokeRequest& request, const MemberShapes& shapes, const RunMember& run,
                      ConversationTrace* trace, std::u16string_view objectName) {
  std::optional<UINT> blamed;
  HRESULT hr;
  // RunHandler covers the handler itself; this catches memory running out earlier, for instance
  // while Bind grows its vectors.
  try {
    hr = RunChecked(request, shapes, run, blamed);
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  }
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

}  // namespace model
