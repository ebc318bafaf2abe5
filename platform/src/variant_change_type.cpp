// VariantChangeType between the types automation servers exchange: VT_EMPTY,
// the integers (VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_I8, VT_UI8,
// VT_INT, VT_UINT), VT_R4, VT_R8, VT_BOOL and VT_BSTR. One line of the table
// per pair of kinds, the integers being one kind that differs only in its
// range; a pair that is missing is a type mismatch. An object converts
// through its Value property. Where the documentation is silent the
// conversions follow what Windows is recorded to do.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform.h"
#include "variant_text.h"
#include "variant_types.h"

using namespace platform;

namespace {

// Integers are carried as long double: its 64-bit significand holds every
// value of every integer type exactly, so range checks compare exactly.
static_assert(std::numeric_limits<long double>::digits >= 64);
using Number = long double;

enum class Kind { Empty, Null, Integer, R4, R8, Bool, Bstr, Unknown, Dispatch, Other };

// The facts of an integer type; null for any other.
const VariantTypeFacts* IntegerTypeOf(VARTYPE vt) {
  const VariantTypeFacts* facts = VariantTypeOf(vt);
  return facts != nullptr && IsIntegerKind(facts->kind) ? facts : nullptr;
}

struct IntegerRange {
  Number min;
  Number max;
};

IntegerRange RangeOf(const VariantTypeFacts& integer) {
  Number span = std::ldexp(1.0L, 8 * static_cast<int>(integer.size));
  if (integer.kind == VariantValueKind::kSigned) return {-span / 2, span / 2 - 1};
  return {0, span - 1};
}

Kind KindOf(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY: return Kind::Empty;
    case VT_NULL: return Kind::Null;
    case VT_R4: return Kind::R4;
    case VT_R8: return Kind::R8;
    case VT_BOOL: return Kind::Bool;
    case VT_BSTR: return Kind::Bstr;
    case VT_UNKNOWN: return Kind::Unknown;
    case VT_DISPATCH: return Kind::Dispatch;
    default: return IntegerTypeOf(vt) != nullptr ? Kind::Integer : Kind::Other;
  }
}

// The value of an integer VARIANT, with the sign its type gives it.
Number IntegerOf(const VARIANT& v) {
  return UseIntegerAt(*IntegerTypeOf(v.vt), &v.llVal, [](auto integer) { return static_cast<Number>(integer); });
}

using Conversion = HRESULT (*)(const VARIANT& from, VARTYPE type, VARIANT& to, USHORT flags);

struct Coercion {
  Kind from;
  Kind to;
  Conversion convert;
};

// Fractions round to the nearest integer, halves to the even one.
Number RoundHalfEven(Number value) {
  Number floor = std::floor(value);
  Number fraction = value - floor;
  if (fraction > 0.5L || (fraction == 0.5L && std::fmod(floor, 2.0L) != 0)) return floor + 1;
  return floor;
}

// The integer of `type` nearest the value; DISP_E_OVERFLOW beyond its range
// (NaN included).
HRESULT IntegerFrom(Number value, VARTYPE type, VARIANT& to) {
  IntegerRange range = RangeOf(*IntegerTypeOf(type));
  Number rounded = RoundHalfEven(value);
  if (!(rounded >= range.min && rounded <= range.max)) return DISP_E_OVERFLOW;
  // The whole 64-bit field is written; its low bytes are the narrower field.
  static_assert(std::endian::native == std::endian::little);
  to.vt = type;
  if (range.min < 0)
    to.llVal = static_cast<int64_t>(rounded);
  else
    to.ullVal = static_cast<uint64_t>(rounded);
  return S_OK;
}

// Between integers of one size the bits carry over whatever the sign: the
// VT_UI2 65535 is the VT_I2 -1 and back, and so for every size.
HRESULT IntegerFromInteger(const VARIANT& from, VARTYPE type, VARIANT& to) {
  const VariantTypeFacts& source = *IntegerTypeOf(from.vt);
  const VariantTypeFacts& target = *IntegerTypeOf(type);
  Number value = IntegerOf(from);
  if (source.size == target.size) {
    IntegerRange range = RangeOf(target);
    Number span = std::ldexp(1.0L, 8 * static_cast<int>(target.size));
    if (value > range.max) value -= span;
    if (value < range.min) value += span;
  }
  return IntegerFrom(value, type, to);
}

// Truth reaches an integer as the VT_I2 it is (true is -1), as the
// documentation describes for VT_BOOL to VT_UINT: only VT_UI2, of the same
// size, takes true (as 65535); the other unsigned types overflow.
HRESULT IntegerFromBool(const VARIANT& from, VARTYPE type, VARIANT& to) {
  VARIANT asI2;
  asI2.vt = VT_I2;
  asI2.llVal = 0;
  asI2.iVal = from.boolVal;
  return IntegerFromInteger(asI2, type, to);
}

HRESULT R4From(Number value, VARIANT& to) {
  if (value < -FLT_MAX || value > FLT_MAX) return DISP_E_OVERFLOW;
  to.vt = VT_R4;
  to.fltVal = static_cast<FLOAT>(value);
  return S_OK;
}

HRESULT R8From(Number value, VARIANT& to) {
  to.vt = VT_R8;
  to.dblVal = static_cast<DOUBLE>(value);
  return S_OK;
}

HRESULT BoolFrom(bool value, VARIANT& to) {
  to.vt = VT_BOOL;
  to.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT BstrFrom(std::string_view ascii, VARIANT& to) {
  BSTR text = SysAllocStringLen(nullptr, static_cast<UINT>(ascii.size()));
  if (text == nullptr) return E_OUTOFMEMORY;
  for (size_t i = 0; i < ascii.size(); ++i) text[i] = static_cast<OLECHAR>(ascii[i]);
  to.vt = VT_BSTR;
  to.bstrVal = text;
  return S_OK;
}

HRESULT EmptyFrom(VARIANT& to) {
  to.vt = VT_EMPTY;
  return S_OK;
}

HRESULT NullFrom(const VARIANT&, VARTYPE, VARIANT& to, USHORT) {
  to.vt = VT_NULL;
  return S_OK;
}

// The same object through another of its interfaces, as QueryInterface
// gives it (with a reference of its own); a null object stays null.
template <VARTYPE kType>
HRESULT InterfaceFrom(const VARIANT& from, VARTYPE, VARIANT& to, USHORT) {
  void* object = nullptr;
  if (from.punkVal != nullptr) {
    HRESULT hr = from.punkVal->QueryInterface(kType == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &object);
    if (FAILED(hr)) return hr;
  }
  to.vt = kType;
  to.punkVal = static_cast<IUnknown*>(object);
  return S_OK;
}

std::u16string_view TextOf(BSTR text) {
  return {reinterpret_cast<const char16_t*>(text), SysStringLen(text)};
}

// Texts as numbers; DISP_E_TYPEMISMATCH when the text is not one. Integers
// are read as long double so that 64-bit texts keep every digit.
HRESULT IntegerFromText(const VARIANT& from, VARTYPE type, VARIANT& to) {
  Number value = 0;
  HRESULT parsed = ParseNumberText(TextOf(from.bstrVal), value);
  return FAILED(parsed) ? parsed : IntegerFrom(value, type, to);
}

template <HRESULT (*Store)(Number, VARIANT&)>
HRESULT FromText(const VARIANT& from, VARTYPE, VARIANT& to, USHORT) {
  double value = 0;
  HRESULT parsed = ParseNumberText(TextOf(from.bstrVal), value);
  return FAILED(parsed) ? parsed : Store(value, to);
}

// "True" and "False" in any case, or else any number, nonzero being true.
HRESULT BoolFromText(const VARIANT& from, VARIANT& to) {
  std::u16string_view text = TextOf(from.bstrVal);
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  auto equalsIgnoringCase = [&](std::u16string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
      if ((text[i] | 0x20) != word[i]) return false;
    return true;
  };
  if (equalsIgnoringCase(u"true")) return BoolFrom(true, to);
  if (equalsIgnoringCase(u"false")) return BoolFrom(false, to);
  double value = 0;
  HRESULT parsed = ParseNumberText(text, value);
  return FAILED(parsed) ? parsed : BoolFrom(value != 0, to);
}

// VARIANT_ALPHABOOL asks for the words; otherwise truth is the number -1.
HRESULT TextFromBool(const VARIANT& from, VARTYPE, VARIANT& to, USHORT flags) {
  bool value = from.boolVal != VARIANT_FALSE;
  if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL)) return BstrFrom(value ? "True" : "False", to);
  return BstrFrom(value ? "-1" : "0", to);
}

constexpr int kR8Digits = 15;
constexpr int kR4Digits = 7;

// Every value of the table converts to VT_EMPTY and to VT_NULL; VT_NULL
// converts to nothing else.
// clang-format off
constexpr Coercion kCoercions[] = {
  {Kind::Empty,   Kind::Integer, [](const VARIANT&, VARTYPE type, VARIANT& to, USHORT) { return IntegerFrom(0, type, to); }},
  {Kind::Empty,   Kind::R4,      [](const VARIANT&, VARTYPE, VARIANT& to, USHORT) { return R4From(0, to); }},
  {Kind::Empty,   Kind::R8,      [](const VARIANT&, VARTYPE, VARIANT& to, USHORT) { return R8From(0, to); }},
  {Kind::Empty,   Kind::Bool,    [](const VARIANT&, VARTYPE, VARIANT& to, USHORT) { return BoolFrom(false, to); }},
  {Kind::Empty,   Kind::Bstr,    [](const VARIANT&, VARTYPE, VARIANT& to, USHORT) { return BstrFrom("", to); }},

  {Kind::Integer, Kind::Empty,   [](const VARIANT&, VARTYPE, VARIANT& to, USHORT) { return EmptyFrom(to); }},
  {Kind::Integer, Kind::Integer, [](const VARIANT& from, VARTYPE type, VARIANT& to, USHORT) { return IntegerFromInteger(from, type, to); }},
  {Kind::Integer, Kind::R4,      [](const VARIANT& from, VARTYPE, VARIANT& to, USHORT) { return R4From(IntegerOf(from), to); }},
  {Kind::Integer, Kind::R8,      [](const VARIANT& from, VARTYPE, VARIANT& to, USHORT) { return R8From(IntegerOf(from), to); }},
  {Kind::Integer, Kind::Bool,    [](const VARIANT& from, VARTYPE, VARIANT& to, USHORT) { return BoolFrom(IntegerOf(from) != 0, to); }},
  {Kind::Integer, Kind::Bstr,    [](const VARIANT& from, VARTYPE, VARIANT& to, USHORT) { return BstrFrom(WholeNumberText(IntegerOf(from)), to); }},

  {Kind::R4,      Kind::Empty,   [](const VARIANT&, VARTYPE, VARIANT& to, USHORT) { return EmptyFrom(to); }},
  {Kind::R4,      Kind::Integer, [](const VARIANT& from, VARTYPE type, VARIANT& to, USHORT) { return IntegerFrom(from.fltVal, type, to); }},
  {Kind::R4,      Kind::R8,      [](const VARIANT& from, VARTYPE, VARIANT& to, USHORT) { return R8From(from.fltVal, to); }},
  {Kind::R4,      Kind::Bool,    [](const VARIANT& from, VARTYPE, VARIANT& to, USHORT) { return BoolFrom(from.fltVal != 0, to); }},
  {Kind::R4,      Kind::Bstr,    [](const VARIANT& from, VARTYPE, VARIANT& to, USHORT) { return BstrFrom(NumberText(from.fltVal, kR4Digits), to); }},

  {Kind::R8,      Kind::Empty,   [](const VARIANT&, VARTYPE, VARIANT& to, USHORT) { return EmptyFrom(to); }},
  {Kind::R8,      Kind::Integer, [](const VARIANT& from, VARTYPE type, VARIANT& to, USHORT) { return IntegerFrom(from.dblVal, type, to); }},
  {Kind::R8,      Kind::R4,      [](const VARIANT& from, VARTYPE, VARIANT& to, USHORT) { return R4From(from.dblVal, to); }},
  {Kind::R8,      Kind::Bool,    [](const VARIANT& from, VARTYPE, VARIANT& to, USHORT) { return BoolFrom(from.dblVal != 0, to); }},
  {Kind::R8,      Kind::Bstr,    [](const VARIANT& from, VARTYPE, VARIANT& to, USHORT) { return BstrFrom(NumberText(from.dblVal, kR8Digits), to); }},

  {Kind::Bool,    Kind::Empty,   [](const VARIANT&, VARTYPE, VARIANT& to, USHORT) { return EmptyFrom(to); }},
  {Kind::Bool,    Kind::Integer, [](const VARIANT& from, VARTYPE type, VARIANT& to, USHORT) { return IntegerFromBool(from, type, to); }},
  {Kind::Bool,    Kind::R4,      [](const VARIANT& from, VARTYPE, VARIANT& to, USHORT) { return R4From(from.boolVal, to); }},
  {Kind::Bool,    Kind::R8,      [](const VARIANT& from, VARTYPE, VARIANT& to, USHORT) { return R8From(from.boolVal, to); }},
  {Kind::Bool,    Kind::Bstr,    TextFromBool},

  {Kind::Bstr,    Kind::Empty,   [](const VARIANT&, VARTYPE, VARIANT& to, USHORT) { return EmptyFrom(to); }},
  {Kind::Bstr,    Kind::Integer, [](const VARIANT& from, VARTYPE type, VARIANT& to, USHORT) { return IntegerFromText(from, type, to); }},
  {Kind::Bstr,    Kind::R4,      FromText<R4From>},
  {Kind::Bstr,    Kind::R8,      FromText<R8From>},
  {Kind::Bstr,    Kind::Bool,    [](const VARIANT& from, VARTYPE, VARIANT& to, USHORT) { return BoolFromText(from, to); }},

  {Kind::Empty,   Kind::Null,    NullFrom},
  {Kind::Integer, Kind::Null,    NullFrom},
  {Kind::R4,      Kind::Null,    NullFrom},
  {Kind::R8,      Kind::Null,    NullFrom},
  {Kind::Bool,    Kind::Null,    NullFrom},
  {Kind::Bstr,    Kind::Null,    NullFrom},

  {Kind::Unknown, Kind::Empty,   [](const VARIANT&, VARTYPE, VARIANT& to, USHORT) { return EmptyFrom(to); }},
  {Kind::Unknown, Kind::Null,    NullFrom},
  {Kind::Unknown, Kind::Dispatch, InterfaceFrom<VT_DISPATCH>},
  {Kind::Dispatch, Kind::Unknown, InterfaceFrom<VT_UNKNOWN>},
};
// clang-format on

Conversion FindConversion(VARTYPE from, VARTYPE to) {
  Kind fromKind = KindOf(from), toKind = KindOf(to);
  for (const Coercion& coercion : kCoercions)
    if (coercion.from == fromKind && coercion.to == toKind) return coercion.convert;
  return nullptr;
}

// A type a VARIANT may be asked to hold: an array, a reference or VT_VARIANT
// is one, though no value converts to it (a mismatch); a vector or a number
// that names no type is not (a bad type).
bool IsTypeOfAVariant(VARTYPE vt) {
  if (vt & (VT_VECTOR | VT_RESERVED)) return false;
  VARTYPE base = vt & VT_TYPEMASK;
  return base == VT_VARIANT || IsKnownVariantType(base);
}

// An object stands for the value of its Value property (DISPID_VALUE). A
// failed read is a type mismatch: the argument could not be coerced.
HRESULT ReadValueProperty(IDispatch* object, VARIANT& value) {
  VariantInit(&value);
  if (object == nullptr) return DISP_E_TYPEMISMATCH;
  DISPPARAMS noArguments{nullptr, nullptr, 0, 0};
  HRESULT read = object->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &noArguments,
                                &value, nullptr, nullptr);
  if (FAILED(read)) {
    VariantInit(&value);  // what a failed call left there is not ours to release
    return DISP_E_TYPEMISMATCH;
  }
  return S_OK;
}

}  // namespace

extern "C" HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
  if (pvargDest == nullptr || pvarSrc == nullptr) return E_INVALIDARG;
  if (!IsKnownVariantType(pvarSrc->vt) || !IsTypeOfAVariant(vt)) return DISP_E_BADVARTYPE;

  VARIANT source = *pvarSrc;
  if (source.vt & VT_BYREF) {
    HRESULT read = ReadThroughReference(*pvarSrc, source);
    if (FAILED(read)) return read;
  }

  // The value is converted with VARIANT_NOVALUEPROP, so a Value that is an
  // object again is a mismatch rather than another call.
  if (source.vt == VT_DISPATCH && vt != VT_DISPATCH && vt != VT_UNKNOWN && !(wFlags & VARIANT_NOVALUEPROP)) {
    VARIANT value;
    HRESULT read = ReadValueProperty(source.pdispVal, value);
    if (FAILED(read)) return read;
    HRESULT converted = VariantChangeType(pvargDest, &value, wFlags | VARIANT_NOVALUEPROP, vt);
    VariantClear(&value);
    return converted;
  }

  // The result is built apart, so the destination (which may be the source)
  // changes only on success.
  VARIANT result;
  VariantInit(&result);
  result.llVal = 0;
  HRESULT outcome;
  if (source.vt == vt) {
    outcome = VariantCopy(&result, &source);
  } else {
    Conversion convert = FindConversion(source.vt, vt);
    outcome = convert == nullptr ? DISP_E_TYPEMISMATCH : convert(source, vt, result, wFlags);
  }
  if (FAILED(outcome)) return outcome;
  HRESULT cleared = VariantClear(pvargDest);
  if (FAILED(cleared)) {
    VariantClear(&result);
    return cleared;
  }
  *pvargDest = result;
  return S_OK;
}
