// VariantChangeType between the types automation servers exchange: VT_EMPTY,
// VT_I2, VT_I4, VT_R4, VT_R8, VT_BOOL and VT_BSTR. One line of the table per
// pair of types; a pair that is missing is a type mismatch.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform.h"
#include "variant_text.h"
#include "variant_types.h"

using namespace platform;

namespace {

using Conversion = HRESULT (*)(const VARIANT& from, VARIANT& to, USHORT flags);

struct Coercion {
  VARTYPE from;
  VARTYPE to;
  Conversion convert;
};

// Fractions round to the nearest integer, halves to the even one.
double RoundHalfEven(double value) {
  double floor = std::floor(value);
  double fraction = value - floor;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0)) return floor + 1;
  return floor;
}

HRESULT I2From(double value, VARIANT& to) {
  double rounded = RoundHalfEven(value);
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) return DISP_E_OVERFLOW;
  to.vt = VT_I2;
  to.iVal = static_cast<SHORT>(rounded);
  return S_OK;
}

HRESULT I4From(double value, VARIANT& to) {
  double rounded = RoundHalfEven(value);
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) return DISP_E_OVERFLOW;
  to.vt = VT_I4;
  to.lVal = static_cast<LONG>(rounded);
  return S_OK;
}

HRESULT R4From(double value, VARIANT& to) {
  if (value < -FLT_MAX || value > FLT_MAX) return DISP_E_OVERFLOW;
  to.vt = VT_R4;
  to.fltVal = static_cast<FLOAT>(value);
  return S_OK;
}

HRESULT R8From(double value, VARIANT& to) {
  to.vt = VT_R8;
  to.dblVal = value;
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

std::u16string_view TextOf(BSTR text) {
  return {reinterpret_cast<const char16_t*>(text), SysStringLen(text)};
}

// Texts as numbers; DISP_E_TYPEMISMATCH when the text is not one.
template <HRESULT (*Store)(double, VARIANT&)>
HRESULT FromText(const VARIANT& from, VARIANT& to) {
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
HRESULT TextFromBool(const VARIANT& from, VARIANT& to, USHORT flags) {
  bool value = from.boolVal != VARIANT_FALSE;
  if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL)) return BstrFrom(value ? "True" : "False", to);
  return BstrFrom(value ? "-1" : "0", to);
}

constexpr int kR8Digits = 15;
constexpr int kR4Digits = 7;

// clang-format off
constexpr Coercion kCoercions[] = {
  {VT_EMPTY, VT_I2,    [](const VARIANT&, VARIANT& to, USHORT) { return I2From(0, to); }},
  {VT_EMPTY, VT_I4,    [](const VARIANT&, VARIANT& to, USHORT) { return I4From(0, to); }},
  {VT_EMPTY, VT_R4,    [](const VARIANT&, VARIANT& to, USHORT) { return R4From(0, to); }},
  {VT_EMPTY, VT_R8,    [](const VARIANT&, VARIANT& to, USHORT) { return R8From(0, to); }},
  {VT_EMPTY, VT_BOOL,  [](const VARIANT&, VARIANT& to, USHORT) { return BoolFrom(false, to); }},
  {VT_EMPTY, VT_BSTR,  [](const VARIANT&, VARIANT& to, USHORT) { return BstrFrom("", to); }},

  {VT_I2,    VT_EMPTY, [](const VARIANT&, VARIANT& to, USHORT) { return EmptyFrom(to); }},
  {VT_I2,    VT_I4,    [](const VARIANT& from, VARIANT& to, USHORT) { return I4From(from.iVal, to); }},
  {VT_I2,    VT_R4,    [](const VARIANT& from, VARIANT& to, USHORT) { return R4From(from.iVal, to); }},
  {VT_I2,    VT_R8,    [](const VARIANT& from, VARIANT& to, USHORT) { return R8From(from.iVal, to); }},
  {VT_I2,    VT_BOOL,  [](const VARIANT& from, VARIANT& to, USHORT) { return BoolFrom(from.iVal != 0, to); }},
  {VT_I2,    VT_BSTR,  [](const VARIANT& from, VARIANT& to, USHORT) { return BstrFrom(NumberText(from.iVal, kR8Digits), to); }},

  {VT_I4,    VT_EMPTY, [](const VARIANT&, VARIANT& to, USHORT) { return EmptyFrom(to); }},
  {VT_I4,    VT_I2,    [](const VARIANT& from, VARIANT& to, USHORT) { return I2From(from.lVal, to); }},
  {VT_I4,    VT_R4,    [](const VARIANT& from, VARIANT& to, USHORT) { return R4From(from.lVal, to); }},
  {VT_I4,    VT_R8,    [](const VARIANT& from, VARIANT& to, USHORT) { return R8From(from.lVal, to); }},
  {VT_I4,    VT_BOOL,  [](const VARIANT& from, VARIANT& to, USHORT) { return BoolFrom(from.lVal != 0, to); }},
  {VT_I4,    VT_BSTR,  [](const VARIANT& from, VARIANT& to, USHORT) { return BstrFrom(NumberText(from.lVal, kR8Digits), to); }},

  {VT_R4,    VT_EMPTY, [](const VARIANT&, VARIANT& to, USHORT) { return EmptyFrom(to); }},
  {VT_R4,    VT_I2,    [](const VARIANT& from, VARIANT& to, USHORT) { return I2From(from.fltVal, to); }},
  {VT_R4,    VT_I4,    [](const VARIANT& from, VARIANT& to, USHORT) { return I4From(from.fltVal, to); }},
  {VT_R4,    VT_R8,    [](const VARIANT& from, VARIANT& to, USHORT) { return R8From(from.fltVal, to); }},
  {VT_R4,    VT_BOOL,  [](const VARIANT& from, VARIANT& to, USHORT) { return BoolFrom(from.fltVal != 0, to); }},
  {VT_R4,    VT_BSTR,  [](const VARIANT& from, VARIANT& to, USHORT) { return BstrFrom(NumberText(from.fltVal, kR4Digits), to); }},

  {VT_R8,    VT_EMPTY, [](const VARIANT&, VARIANT& to, USHORT) { return EmptyFrom(to); }},
  {VT_R8,    VT_I2,    [](const VARIANT& from, VARIANT& to, USHORT) { return I2From(from.dblVal, to); }},
  {VT_R8,    VT_I4,    [](const VARIANT& from, VARIANT& to, USHORT) { return I4From(from.dblVal, to); }},
  {VT_R8,    VT_R4,    [](const VARIANT& from, VARIANT& to, USHORT) { return R4From(from.dblVal, to); }},
  {VT_R8,    VT_BOOL,  [](const VARIANT& from, VARIANT& to, USHORT) { return BoolFrom(from.dblVal != 0, to); }},
  {VT_R8,    VT_BSTR,  [](const VARIANT& from, VARIANT& to, USHORT) { return BstrFrom(NumberText(from.dblVal, kR8Digits), to); }},

  {VT_BOOL,  VT_EMPTY, [](const VARIANT&, VARIANT& to, USHORT) { return EmptyFrom(to); }},
  {VT_BOOL,  VT_I2,    [](const VARIANT& from, VARIANT& to, USHORT) { return I2From(from.boolVal, to); }},
  {VT_BOOL,  VT_I4,    [](const VARIANT& from, VARIANT& to, USHORT) { return I4From(from.boolVal, to); }},
  {VT_BOOL,  VT_R4,    [](const VARIANT& from, VARIANT& to, USHORT) { return R4From(from.boolVal, to); }},
  {VT_BOOL,  VT_R8,    [](const VARIANT& from, VARIANT& to, USHORT) { return R8From(from.boolVal, to); }},
  {VT_BOOL,  VT_BSTR,  TextFromBool},

  {VT_BSTR,  VT_EMPTY, [](const VARIANT&, VARIANT& to, USHORT) { return EmptyFrom(to); }},
  {VT_BSTR,  VT_I2,    [](const VARIANT& from, VARIANT& to, USHORT) { return FromText<I2From>(from, to); }},
  {VT_BSTR,  VT_I4,    [](const VARIANT& from, VARIANT& to, USHORT) { return FromText<I4From>(from, to); }},
  {VT_BSTR,  VT_R4,    [](const VARIANT& from, VARIANT& to, USHORT) { return FromText<R4From>(from, to); }},
  {VT_BSTR,  VT_R8,    [](const VARIANT& from, VARIANT& to, USHORT) { return FromText<R8From>(from, to); }},
  {VT_BSTR,  VT_BOOL,  [](const VARIANT& from, VARIANT& to, USHORT) { return BoolFromText(from, to); }},
};
// clang-format on

Conversion FindConversion(VARTYPE from, VARTYPE to) {
  for (const Coercion& coercion : kCoercions)
    if (coercion.from == from && coercion.to == to) return coercion.convert;
  return nullptr;
}

// The size of what a VT_BYREF of this base type points at; 0 for a type
// that no table line takes by value.
size_t ReferencedSize(VARTYPE base) {
  switch (base) {
    case VT_I1:
    case VT_UI1: return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR: return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE: return 8;
    case VT_BSTR: return sizeof(BSTR);
    case VT_UNKNOWN:
    case VT_DISPATCH: return sizeof(IUnknown*);
    default: return 0;
  }
}

// The value a VT_BYREF source points at, as a VARIANT that owns nothing.
// E_INVALIDARG when the pointer is null, DISP_E_TYPEMISMATCH for a type that
// is not read through a reference.
HRESULT Dereference(const VARIANT& source, VARIANT& value) {
  if (source.byref == nullptr) return E_INVALIDARG;
  VARTYPE base = source.vt & ~VT_BYREF;
  if (base == VT_VARIANT) {
    value = *source.pvarVal;
    return S_OK;
  }
  size_t size = ReferencedSize(base);
  if (size == 0) return DISP_E_TYPEMISMATCH;
  value.vt = base;
  value.llVal = 0;
  std::memcpy(&value.llVal, source.byref, size);
  return S_OK;
}

}  // namespace

extern "C" HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
  if (pvargDest == nullptr || pvarSrc == nullptr) return E_INVALIDARG;
  if (!IsKnownVariantType(pvarSrc->vt) || !IsKnownVariantType(vt) || (vt & VT_BYREF)) return DISP_E_BADVARTYPE;

  VARIANT source = *pvarSrc;
  if (source.vt & VT_BYREF) {
    HRESULT read = Dereference(*pvarSrc, source);
    if (FAILED(read)) return read;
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
    outcome = convert == nullptr ? DISP_E_TYPEMISMATCH : convert(source, result, wFlags);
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
