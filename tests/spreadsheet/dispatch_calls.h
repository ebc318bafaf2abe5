// Calls on the server's objects as an automation client makes them, and the
// raw form for calls that break the contract on purpose.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com_ptr.h"
#include "platform.h"

using platform::ComPtr;

namespace spreadsheet_test {

// A VARIANT the test owns; cleared when it goes.
class Value {
 public:
  Value() { VariantInit(&variant_); }
  explicit Value(const VARIANT& raw) : variant_(raw) {}  // takes over what `raw` holds
  Value(const Value& other);
  Value(Value&& other) noexcept : variant_(other.variant_) { VariantInit(&other.variant_); }
  Value& operator=(const Value&) = delete;
  ~Value() { VariantClear(&variant_); }

  static Value Number(double number);
  static Value Integer(int32_t number);
  static Value Boolean(bool boolean);
  static Value Text(std::u16string_view text);
  static Value Null();
  static Value Missing();
  static Value Error(SCODE code);  // VT_ERROR
  static Value Typed(VARTYPE type);  // the union zeroed
  static Value Object(ComPtr<IDispatch> object);  // VT_DISPATCH, holding the reference

  VARIANT& Raw() { return variant_; }
  const VARIANT& Raw() const { return variant_; }
  std::u16string TextValue() const;

 private:
  VARIANT variant_;
};

// Values kept for as long as the pool lives, handed out as the plain copies
// clients pass in rgvarg.
class ValuePool {
 public:
  VARIANT Keep(Value value) { return values_.emplace_back(std::move(value)).Raw(); }

 private:
  std::deque<Value> values_;
};

// A VT_BYREF argument of `type` pointing at `target`; it owns nothing.
VARIANT ByReference(VARTYPE type, void* target);

struct Outcome {
  HRESULT hr = S_OK;
  std::optional<UINT> argumentError;  // what the server put in puArgErr
  Value result;
  std::u16string source;  // from EXCEPINFO
  std::u16string description;
  SCODE scode = 0;
};

// Arguments in source order; a put passes its value last, named DISPID_PROPERTYPUT.
Outcome Call(IDispatch* target, DISPID member, WORD kind, const std::vector<Value>& arguments = {},
             const Value* putValue = nullptr);
// Arguments in rgvarg order (the last source argument first) with the named
// DISPIDs as given, for calls that break the contract.
Outcome RawCall(IDispatch* target, DISPID member, WORD kind, std::vector<VARIANT> rgvarg,
                std::vector<DISPID> named, const IID& riid = IID_NULL);

// A property get that must give an object.
ComPtr<IDispatch> MemberObject(IDispatch* target, DISPID member, const std::vector<Value>& arguments = {});

// A rows x columns array of VARIANTs with lower bounds 1, and one of its elements.
Value Block(int rows, int columns, const std::vector<Value>& rowsFirst);
Value Element(const Value& block, LONG row, LONG column);

// DISPIDs of the object model.
inline constexpr DISPID kVisible = 0x22E, kWorkbooks = 0x23C, kActiveWindow = 0x2F7, kActiveWorkbook = 0x134,
                        kActiveSheet = 0x133, kQuit = 0x12E, kName = 0x6E, kAdd = 0xB5, kCount = 0x76,
                        kItem = 0xAA, kWorksheets = 0x1EE, kSaveAs = 0x11C, kSave = 0x11B, kPrintPreview = 0x119, kClose = 0x115,
                        kCells = 0xEE, kValue = 0x6, kDisplayAlerts = 0x157, kSaved = 0x12A, kSheets = 0x1E5,
                        kDelete = 0x75, kActivate = 0x130, kSelect = 0xEB, kRange = 0xC5, kAddress = 0xEC,
                        kEnd = 0x1F4, kCurrentRegion = 0x18C, kParent = 0x96, kApplication = 0x94,
                        kSelection = 0x93, kActiveCell = 0x131, kIndex = 0x1E6, kFullName = 0x121, kPath = 0x123,
                        kOpen = 0x2AA;

std::u16string U16(std::string_view ascii);

}  // namespace spreadsheet_test
