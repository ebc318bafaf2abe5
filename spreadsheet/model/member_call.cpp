/*
 * Gives member handlers typed access to their bound arguments and writes their answers into the
 * client's VARIANT and EXCEPINFO. The readers convert through the free functions of the same names
 * and, on failure, remember which rgvarg slot to blame; the call's runner fetches that slot after
 * the handler returns. The Return methods succeed without writing when the client asked for no
 * result, so handlers need not check for one.
 */
#include "member_call.h"

#include <algorithm>
#include <cstring>
#include <variant>

#include "argument_values.h"
#include "cell_errors.h"
#include "documents.h"

namespace model {

// AllocText reinterprets char16_t text as OLECHAR, which works only while both have the same size.
static_assert(sizeof(OLECHAR) == sizeof(char16_t), "OLECHAR is a UTF-16 code unit");

// Empty text still gives an allocated BSTR, so callers can take null to mean failure.
BSTR AllocText(std::u16string_view text) {
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()));
}

namespace {

// A fresh result; what the slot held before belongs to the caller.
void SetResult(VARIANT* result, VARTYPE type) {
  VariantInit(result);
  result->vt = type;
}

}  // namespace

// Looks only for the missing marker. An omitted parameter whose table row has a default counts as
// given, because Bind has already put the default in its place.
bool MemberCall::Given(unsigned k) const { return !IsMissing(Argument(k)); }

// The model:: qualifier matters in these readers: inside the class the bare name would find the
// member itself, not the converting function.
HRESULT MemberCall::ReadInteger(unsigned k, int32_t& value) {
  HRESULT hr = model::ReadInteger(Argument(k), value);
  return FAILED(hr) ? BlameArgument(k, hr) : S_OK;
}

HRESULT MemberCall::ReadText(unsigned k, std::u16string& value) {
  HRESULT hr = model::ReadText(Argument(k), value);
  return FAILED(hr) ? BlameArgument(k, hr) : S_OK;
}

HRESULT MemberCall::ReadBoolean(unsigned k, bool& value) {
  HRESULT hr = model::ReadBoolean(Argument(k), value);
  return FAILED(hr) ? BlameArgument(k, hr) : S_OK;
}

// With a range of 1 to 3, both 4 and 1e10 end as DISP_E_BADINDEX; other conversion failures keep
// their own code. On failure index may hold an out-of-range number, so check the result before
// using it.
HRESULT MemberCall::ReadIndex(unsigned k, int32_t low, int32_t high, int32_t& index) {
  HRESULT hr = ReadInteger(k, index);
  // A number too large for an integer is as much outside as any other.
  if (hr == DISP_E_OVERFLOW || (SUCCEEDED(hr) && (index < low || index > high)))
    return BlameArgument(k, DISP_E_BADINDEX);
  return hr;
}

// Text is looked up as a name even if it looks like a number: "2" finds an item named 2, not the
// second one. Otherwise index 3 gives position 2, and an empty collection refuses every index
// because the upper limit is 0.
HRESULT MemberCall::ReadItem(unsigned k, const std::vector<std::u16string>& names, std::size_t& position) {
  if (IsText(Argument(k))) {
    std::u16string name;
    if (HRESULT hr = ReadText(k, name); FAILED(hr)) return hr;
    auto found = std::ranges::find_if(names, [&](const std::u16string& candidate) { return SameName(candidate, name); });
    if (found == names.end()) return BlameArgument(k, DISP_E_BADINDEX);
    position = static_cast<std::size_t>(found - names.begin());
    return S_OK;
  }
  int32_t index = 0;
  if (HRESULT hr = ReadIndex(k, 1, static_cast<int32_t>(names.size()), index); FAILED(hr)) return hr;
  position = static_cast<std::size_t>(index - 1);
  return S_OK;
}

HRESULT MemberCall::ReadNumber(unsigned k, double& value) {
  HRESULT hr = model::ReadNumber(Argument(k), value);
  return FAILED(hr) ? BlameArgument(k, hr) : S_OK;
}

// A put's value is in rgvarg[0], hence slot 0 here and in the other value readers. They
// dereference the value pointer, so only put handlers may call them.
HRESULT MemberCall::ReadValueBoolean(bool& value) {
  HRESULT hr = model::ReadBoolean(Value(), value);
  return FAILED(hr) ? Blame(0, hr) : S_OK;
}

HRESULT MemberCall::ReadValueInteger(int32_t& value) {
  HRESULT hr = model::ReadInteger(Value(), value);
  return FAILED(hr) ? Blame(0, hr) : S_OK;
}

HRESULT MemberCall::ReadValueNumber(double& value) {
  HRESULT hr = model::ReadNumber(Value(), value);
  return FAILED(hr) ? Blame(0, hr) : S_OK;
}

HRESULT MemberCall::ReadValueText(std::u16string& value) {
  HRESULT hr = model::ReadText(Value(), value);
  return FAILED(hr) ? Blame(0, hr) : S_OK;
}

HRESULT MemberCall::ReadValueCell(xls::CellValue& value) {
  HRESULT hr = model::ReadCellValue(Value(), value);
  return FAILED(hr) ? Blame(0, hr) : S_OK;
}

// The memset also nulls the fields not set below, such as the deferred fill-in callback. The
// return value is DISP_E_EXCEPTION even when the client passed no EXCEPINFO; the given code
// travels only in scode.
HRESULT MemberCall::Raise(std::u16string_view description, HRESULT code) {
  if (exception_ != nullptr) {
    std::memset(exception_, 0, sizeof *exception_);
    exception_->bstrSource = AllocText(kApplicationName);
    exception_->bstrDescription = AllocText(description);
    exception_->scode = code;
  }
  return DISP_E_EXCEPTION;
}

HRESULT MemberCall::RefuseGivenFrom(unsigned first) {
  for (unsigned k = first; k < arguments_.size(); ++k) {
    if (Given(k)) {
      Raise(u"This argument is not supported.", E_NOTIMPL);
      // Returns the same code as Raise, adding only the slot.
      return BlameArgument(k, DISP_E_EXCEPTION);
    }
  }
  return S_OK;
}

HRESULT MemberCall::ReturnObject(ComPtr<IDispatch> object) {
  if (result_ == nullptr) return S_OK;
  SetResult(result_, VT_DISPATCH);
  // Detach passes the reference on to the client, which must release it.
  result_->pdispVal = object.Detach();
  return S_OK;
}

HRESULT MemberCall::ReturnUnknown(ComPtr<IUnknown> object) {
  if (result_ == nullptr) return S_OK;
  SetResult(result_, VT_UNKNOWN);
  result_->punkVal = object.Detach();
  return S_OK;
}

HRESULT MemberCall::ReturnNumber(double value) {
  if (result_ == nullptr) return S_OK;
  SetResult(result_, VT_R8);
  result_->dblVal = value;
  return S_OK;
}

HRESULT MemberCall::ReturnInteger(int32_t value) {
  if (result_ == nullptr) return S_OK;
  SetResult(result_, VT_I4);
  result_->lVal = value;
  return S_OK;
}

HRESULT MemberCall::ReturnText(std::u16string_view value) {
  if (result_ == nullptr) return S_OK;
  // Allocated before the slot is touched, so a failure leaves the result as it was.
  BSTR text = AllocText(value);
  if (text == nullptr) return E_OUTOFMEMORY;
  SetResult(result_, VT_BSTR);
  result_->bstrVal = text;
  return S_OK;
}

HRESULT MemberCall::ReturnBoolean(bool value) {
  if (result_ == nullptr) return S_OK;
  SetResult(result_, VT_BOOL);
  result_->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT MemberCall::ReturnNull() {
  if (result_ != nullptr) SetResult(result_, VT_NULL);
  return S_OK;
}

// The bitwise copy moves ownership, so the caller must not clear its own copy afterwards. With no
// result slot the contents are freed here, as nobody else would do it.
HRESULT MemberCall::ReturnVariant(VARIANT value) {
  if (result_ == nullptr) {
    VariantClear(&value);
    return S_OK;
  }
  *result_ = value;
  return S_OK;
}

// The alternative held by the value picks the overload, and with it the VARIANT type: an empty
// cell becomes VT_EMPTY, an error VT_ERROR with its scode.
HRESULT MemberCall::ReturnCell(const xls::CellValue& value) {
  struct {
    MemberCall& call;
    HRESULT operator()(std::monostate) const {
      if (call.result_ != nullptr) SetResult(call.result_, VT_EMPTY);
      return S_OK;
    }
    HRESULT operator()(double number) const { return call.ReturnNumber(number); }
    HRESULT operator()(const std::u16string& text) const { return call.ReturnText(text); }
    HRESULT operator()(bool boolean) const { return call.ReturnBoolean(boolean); }
    HRESULT operator()(xls::CellError error) const {
      if (call.result_ == nullptr) return S_OK;
      SetResult(call.result_, VT_ERROR);
      call.result_->scode = ErrorScode(error);
      return S_OK;
    }
  } visitor{*this};
  return std::visit(visitor, value);
}

}  // namespace model
