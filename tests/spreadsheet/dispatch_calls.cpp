#include "dispatch_calls.h"

#include <gtest/gtest.h>

#include <cstring>

namespace spreadsheet_test {

Value::Value(const Value& other) {
  VariantInit(&variant_);
  VariantCopy(&variant_, &other.variant_);
}

Value Value::Number(double number) {
  Value value = Typed(VT_R8);
  value.variant_.dblVal = number;
  return value;
}

Value Value::Integer(int32_t number) {
  Value value = Typed(VT_I4);
  value.variant_.lVal = number;
  return value;
}

Value Value::Boolean(bool boolean) {
  Value value = Typed(VT_BOOL);
  value.variant_.boolVal = boolean ? VARIANT_TRUE : VARIANT_FALSE;
  return value;
}

Value Value::Text(std::u16string_view text) {
  Value value = Typed(VT_BSTR);
  value.variant_.bstrVal =
      SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()));
  return value;
}

Value Value::Null() { return Typed(VT_NULL); }

Value Value::Error(SCODE code) {
  Value value = Typed(VT_ERROR);
  value.variant_.scode = code;
  return value;
}

Value Value::Missing() {
  Value value = Typed(VT_ERROR);
  value.variant_.scode = DISP_E_PARAMNOTFOUND;
  return value;
}

Value Value::Object(ComPtr<IDispatch> object) {
  Value value;
  value.variant_.vt = VT_DISPATCH;
  value.variant_.pdispVal = object.Detach();
  return value;
}

Value Value::Typed(VARTYPE type) {
  VARIANT raw;
  std::memset(&raw, 0, sizeof raw);
  raw.vt = type;
  return Value(raw);
}

std::u16string Value::TextValue() const {
  if (variant_.vt != VT_BSTR || variant_.bstrVal == nullptr) return {};
  return {reinterpret_cast<const char16_t*>(variant_.bstrVal), SysStringLen(variant_.bstrVal)};
}

VARIANT ByReference(VARTYPE type, void* target) {
  VARIANT reference;
  VariantInit(&reference);
  reference.vt = VT_BYREF | type;
  reference.byref = target;
  return reference;
}

namespace {

std::u16string TakeText(BSTR& text) {
  std::u16string out;
  if (text != nullptr) out.assign(reinterpret_cast<const char16_t*>(text), SysStringLen(text));
  SysFreeString(text);
  text = nullptr;
  return out;
}

}  // namespace

Outcome RawCall(IDispatch* target, DISPID member, WORD kind, std::vector<VARIANT> rgvarg, std::vector<DISPID> named,
                const IID& riid) {
  DISPPARAMS params{rgvarg.data(), named.data(), static_cast<UINT>(rgvarg.size()), static_cast<UINT>(named.size())};
  EXCEPINFO exception;
  std::memset(&exception, 0, sizeof exception);
  constexpr UINT kUntouched = 0xDEADBEEF;
  UINT argumentError = kUntouched;
  Outcome outcome;
  outcome.hr = target->Invoke(member, riid, LOCALE_SYSTEM_DEFAULT, kind, &params, &outcome.result.Raw(), &exception,
                              &argumentError);
  if (argumentError != kUntouched) outcome.argumentError = argumentError;
  outcome.source = TakeText(exception.bstrSource);
  outcome.description = TakeText(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  outcome.scode = exception.scode;
  return outcome;
}

Outcome Call(IDispatch* target, DISPID member, WORD kind, const std::vector<Value>& arguments,
             const Value* putValue) {
  std::vector<VARIANT> rgvarg;
  std::vector<DISPID> named;
  if (putValue != nullptr) {
    rgvarg.push_back(putValue->Raw());
    named.push_back(DISPID_PROPERTYPUT);
  }
  for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument) rgvarg.push_back(argument->Raw());
  return RawCall(target, member, kind, std::move(rgvarg), std::move(named));
}

ComPtr<IDispatch> MemberObject(IDispatch* target, DISPID member, const std::vector<Value>& arguments) {
  Outcome outcome = Call(target, member, DISPATCH_PROPERTYGET, arguments);
  EXPECT_EQ(outcome.hr, S_OK) << "get of member " << member;
  if (outcome.result.Raw().vt != VT_DISPATCH) return {};
  return ComPtr<IDispatch>::Share(outcome.result.Raw().pdispVal);
}

std::u16string U16(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

// A rows x columns array of VARIANTs with lower bounds 1.
Value Block(int rows, int columns, const std::vector<Value>& rowsFirst) {
  SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(rows), 1}, {static_cast<ULONG>(columns), 1}};
  Value block;
  block.Raw().vt = VT_ARRAY | VT_VARIANT;
  block.Raw().parray = SafeArrayCreate(VT_VARIANT, 2, bounds);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      LONG at[2] = {r + 1, c + 1};
      SafeArrayPutElement(block.Raw().parray, at, const_cast<VARIANT*>(&rowsFirst[r * columns + c].Raw()));
    }
  }
  return block;
}

Value Element(const Value& block, LONG row, LONG column) {
  LONG at[2] = {row, column};
  Value element;
  EXPECT_EQ(SafeArrayGetElement(block.Raw().parray, at, &element.Raw()), S_OK);
  return element;
}

}  // namespace spreadsheet_test
