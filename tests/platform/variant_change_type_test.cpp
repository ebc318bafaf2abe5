#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "counted_object.h"
#include "platform.h"
#include "system_libraries.h"

namespace {

// Values of the test table, built without owning anything but texts.
VARIANT Of(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.llVal = 0;
  v.vt = vt;
  return v;
}
VARIANT I2(SHORT x) { VARIANT v = Of(VT_I2); v.iVal = x; return v; }
VARIANT I4(LONG x) { VARIANT v = Of(VT_I4); v.lVal = x; return v; }
VARIANT R4(FLOAT x) { VARIANT v = Of(VT_R4); v.fltVal = x; return v; }
VARIANT R8(DOUBLE x) { VARIANT v = Of(VT_R8); v.dblVal = x; return v; }
VARIANT Bool(bool x) { VARIANT v = Of(VT_BOOL); v.boolVal = x ? VARIANT_TRUE : VARIANT_FALSE; return v; }
VARIANT Empty() { return Of(VT_EMPTY); }
VARIANT I1(signed char x) { VARIANT v = Of(VT_I1); v.cVal = static_cast<CHAR>(x); return v; }
VARIANT UI1(BYTE x) { VARIANT v = Of(VT_UI1); v.bVal = x; return v; }
VARIANT UI2(USHORT x) { VARIANT v = Of(VT_UI2); v.uiVal = x; return v; }
VARIANT UI4(ULONG x) { VARIANT v = Of(VT_UI4); v.ulVal = x; return v; }
VARIANT I8(LONGLONG x) { VARIANT v = Of(VT_I8); v.llVal = x; return v; }
VARIANT UI8(ULONGLONG x) { VARIANT v = Of(VT_UI8); v.ullVal = x; return v; }
VARIANT Int(INT x) { VARIANT v = Of(VT_INT); v.intVal = x; return v; }
VARIANT UInt(UINT x) { VARIANT v = Of(VT_UINT); v.uintVal = x; return v; }
// Texts are kept as UTF-16 in the case and turned into a BSTR when run.
struct Value {
  VARIANT scalar;
  std::u16string text;
  bool isText = false;
};
Value V(VARIANT v) { return {v, {}, false}; }
template <size_t N>
Value S(const char16_t (&text)[N]) {
  return {Of(VT_BSTR), std::u16string(text, N - 1), true};
}

VARIANT Materialise(const Value& value) {
  VARIANT v = value.scalar;
  if (value.isText)
    v.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(value.text.data()),
                                  static_cast<UINT>(value.text.size()));
  return v;
}

std::string Describe(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY: return "VT_EMPTY";
    case VT_NULL: return "VT_NULL";
    case VT_I2: return "VT_I2 " + std::to_string(v.iVal);
    case VT_I4: return "VT_I4 " + std::to_string(v.lVal);
    case VT_R4: return "VT_R4 " + std::to_string(v.fltVal);
    case VT_R8: return "VT_R8 " + std::to_string(v.dblVal);
    case VT_BOOL: return "VT_BOOL " + std::to_string(v.boolVal);
    case VT_I1: return "VT_I1 " + std::to_string(static_cast<signed char>(v.cVal));
    case VT_UI1: return "VT_UI1 " + std::to_string(v.bVal);
    case VT_UI2: return "VT_UI2 " + std::to_string(v.uiVal);
    case VT_UI4: return "VT_UI4 " + std::to_string(v.ulVal);
    case VT_I8: return "VT_I8 " + std::to_string(v.llVal);
    case VT_UI8: return "VT_UI8 " + std::to_string(v.ullVal);
    case VT_INT: return "VT_INT " + std::to_string(v.intVal);
    case VT_UINT: return "VT_UINT " + std::to_string(v.uintVal);
    case VT_BSTR: {
      std::string text;
      for (UINT i = 0; i < SysStringLen(v.bstrVal); ++i) text += static_cast<char>(v.bstrVal[i]);
      return "VT_BSTR \"" + text + "\"";
    }
    default: return "vt " + std::to_string(v.vt);
  }
}

bool SameValue(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt) return false;
  switch (a.vt) {
    case VT_EMPTY:
    case VT_NULL: return true;
    case VT_I2: return a.iVal == b.iVal;
    case VT_I4: return a.lVal == b.lVal;
    case VT_R4: return a.fltVal == b.fltVal;
    case VT_R8: return a.dblVal == b.dblVal;
    case VT_BOOL: return a.boolVal == b.boolVal;
    case VT_I1: return a.cVal == b.cVal;
    case VT_UI1: return a.bVal == b.bVal;
    case VT_UI2: return a.uiVal == b.uiVal;
    case VT_UI4: return a.ulVal == b.ulVal;
    case VT_I8: return a.llVal == b.llVal;
    case VT_UI8: return a.ullVal == b.ullVal;
    case VT_INT: return a.intVal == b.intVal;
    case VT_UINT: return a.uintVal == b.uintVal;
    case VT_BSTR:
      return SysStringByteLen(a.bstrVal) == SysStringByteLen(b.bstrVal) &&
             std::u16string_view(reinterpret_cast<const char16_t*>(a.bstrVal), SysStringLen(a.bstrVal)) ==
                 std::u16string_view(reinterpret_cast<const char16_t*>(b.bstrVal), SysStringLen(b.bstrVal));
    default: return false;
  }
}

struct Case {
  const char* shows;
  Value from;
  VARTYPE to;
  HRESULT result;
  Value expected;  // ignored when the conversion fails
  USHORT flags = 0;
  const char* wine = nullptr;  // where Wine answers otherwise than Windows: why
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Why Wine's answers differ on the rows marked with them.
const char kWineNaN[] = "Wine lets NaN through its range check and gives the type's largest value";
const char kWineI8Range[] = "Wine's range for I8 stops short of the type's ends (2^63 - 1024 overflows too)";
const char kWineTruth[] =
    "Wine casts the 16 bits of truth to any unsigned type; the documentation converts VT_BOOL through VT_I2";

const Case kCases[] = {
    // Fractions round half to even.
    {"2.5 rounds down to even", V(R8(2.5)), VT_I2, S_OK, V(I2(2))},
    {"3.5 rounds up to even", V(R8(3.5)), VT_I2, S_OK, V(I2(4))},
    {"-2.5 rounds to -2", V(R8(-2.5)), VT_I4, S_OK, V(I4(-2))},
    {"0.5 rounds to 0", V(R8(0.5)), VT_I4, S_OK, V(I4(0))},
    {"1.5000001 rounds up", V(R8(1.5000001)), VT_I4, S_OK, V(I4(2))},
    {"float 2.5 rounds to 2", V(R4(2.5f)), VT_I2, S_OK, V(I2(2))},
    // Ranges.
    {"32767.4 fits I2", V(R8(32767.4)), VT_I2, S_OK, V(I2(32767))},
    {"32767.5 rounds out of I2", V(R8(32767.5)), VT_I2, DISP_E_OVERFLOW, {}},
    {"-32768.5 rounds to even -32768", V(R8(-32768.5)), VT_I2, S_OK, V(I2(-32768))},
    {"-32769 is below I2", V(I4(-32769)), VT_I2, DISP_E_OVERFLOW, {}},
    {"40000 is above I2", V(I4(40000)), VT_I2, DISP_E_OVERFLOW, {}},
    {"2147483647.5 rounds out of I4", V(R8(2147483647.5)), VT_I4, DISP_E_OVERFLOW, {}},
    {"-2147483648.5 rounds to even", V(R8(-2147483648.5)), VT_I4, S_OK, V(I4(-2147483647 - 1))},
    {"NaN is no integer", V(R8(kNaN)), VT_I2, DISP_E_OVERFLOW, {}, 0, kWineNaN},
    {"1e39 is beyond a float", V(R8(1e39)), VT_R4, DISP_E_OVERFLOW, {}},
    {"1.5 fits a float", V(R8(1.5)), VT_R4, S_OK, V(R4(1.5f))},
    {"I4 to R8 is exact", V(I4(-123456789)), VT_R8, S_OK, V(R8(-123456789.0))},
    // Truth is -1.
    {"true is -1 as I2", V(Bool(true)), VT_I2, S_OK, V(I2(-1))},
    {"true is -1 as R8", V(Bool(true)), VT_R8, S_OK, V(R8(-1))},
    {"false is 0", V(Bool(false)), VT_I4, S_OK, V(I4(0))},
    {"nonzero is true", V(I2(5)), VT_BOOL, S_OK, V(Bool(true))},
    {"0.1 is true", V(R8(0.1)), VT_BOOL, S_OK, V(Bool(true))},
    {"0.0 is false", V(R8(0.0)), VT_BOOL, S_OK, V(Bool(false))},
    {"true as text is -1", V(Bool(true)), VT_BSTR, S_OK, S(u"-1")},
    {"false as text is 0", V(Bool(false)), VT_BSTR, S_OK, S(u"0")},
    {"true in words", V(Bool(true)), VT_BSTR, S_OK, S(u"True"), VARIANT_ALPHABOOL},
    {"false in words", V(Bool(false)), VT_BSTR, S_OK, S(u"False"), VARIANT_ALPHABOOL},
    // Texts to numbers, read in en-US.
    {"plain integer", S(u"12"), VT_I2, S_OK, V(I2(12))},
    {"blanks and a sign", S(u"  -3.5 "), VT_I2, S_OK, V(I2(-4))},
    {"text halves round to even", S(u"2.5"), VT_I4, S_OK, V(I4(2))},
    {"thousands separators", S(u"1,234.5"), VT_R8, S_OK, V(R8(1234.5))},
    {"exponent", S(u"1e3"), VT_I4, S_OK, V(I4(1000))},
    {"currency sign", S(u"$12.25"), VT_R8, S_OK, V(R8(12.25))},
    {"leading fraction point", S(u".5"), VT_R8, S_OK, V(R8(0.5))},
    {"text beyond I2", S(u"40000"), VT_I2, DISP_E_OVERFLOW, {}},
    {"text beyond a double", S(u"1e309"), VT_R8, DISP_E_OVERFLOW, {}},
    {"text below a double's range is 0", S(u"1e-400"), VT_R8, S_OK, V(R8(0))},
    {"words are no number", S(u"abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
    {"trailing letters", S(u"12abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
    {"two decimal points", S(u"1.5.2"), VT_R8, DISP_E_TYPEMISMATCH, {}},
    {"empty text is no number", S(u""), VT_R8, DISP_E_TYPEMISMATCH, {}},
    {"exponent without digits", S(u"1e"), VT_R8, DISP_E_TYPEMISMATCH, {}},
    {"a sign alone", S(u"-"), VT_I2, DISP_E_TYPEMISMATCH, {}},
    {"non-ASCII digits", S(u"\uFF11"), VT_I2, DISP_E_TYPEMISMATCH, {}},
    {"True in any case", S(u"tRuE"), VT_BOOL, S_OK, V(Bool(true))},
    {"False", S(u"False"), VT_BOOL, S_OK, V(Bool(false))},
    {"number text 0 is false", S(u"0"), VT_BOOL, S_OK, V(Bool(false))},
    {"number text 2 is true", S(u"2"), VT_BOOL, S_OK, V(Bool(true))},
    {"yes is no truth value", S(u"yes"), VT_BOOL, DISP_E_TYPEMISMATCH, {}},
    // Numbers to texts.
    {"I2 text", V(I2(-7)), VT_BSTR, S_OK, S(u"-7")},
    {"I4 text", V(I4(-2147483647 - 1)), VT_BSTR, S_OK, S(u"-2147483648")},
    {"1.5 text", V(R8(1.5)), VT_BSTR, S_OK, S(u"1.5")},
    {"0.1 text", V(R8(0.1)), VT_BSTR, S_OK, S(u"0.1")},
    {"a third has 15 digits", V(R8(1.0 / 3)), VT_BSTR, S_OK, S(u"0.333333333333333")},
    {"15 integer digits stay plain", V(R8(123456789012345.0)), VT_BSTR, S_OK, S(u"123456789012345")},
    {"1e15 in exponent form", V(R8(1e15)), VT_BSTR, S_OK, S(u"1E+15")},
    {"1e20 in exponent form", V(R8(1e20)), VT_BSTR, S_OK, S(u"1E+20")},
    {"0.0001 stays plain", V(R8(0.0001)), VT_BSTR, S_OK, S(u"0.0001")},
    {"0.00001 in exponent form", V(R8(0.00001)), VT_BSTR, S_OK, S(u"1E-05")},
    {"negative zero is 0", V(R8(-0.0)), VT_BSTR, S_OK, S(u"0")},
    {"float has 7 digits", V(R4(1.0f / 3)), VT_BSTR, S_OK, S(u"0.3333333")},
    {"float 0.1", V(R4(0.1f)), VT_BSTR, S_OK, S(u"0.1")},
    // Empty.
    {"empty is 0", V(Empty()), VT_I4, S_OK, V(I4(0))},
    {"empty is 0.0", V(Empty()), VT_R8, S_OK, V(R8(0))},
    {"empty is false", V(Empty()), VT_BOOL, S_OK, V(Bool(false))},
    {"empty is the empty text", V(Empty()), VT_BSTR, S_OK, S(u"")},
    {"a number to empty", V(I4(5)), VT_EMPTY, S_OK, V(Empty())},
    {"a text to empty", S(u"x"), VT_EMPTY, S_OK, V(Empty())},
    // The other integers as sources, as a server reads a row or column index.
    {"byte to I4", V(UI1(200)), VT_I4, S_OK, V(I4(200))},
    {"signed byte to I4", V(I1(-5)), VT_I4, S_OK, V(I4(-5))},
    {"UI2 above I2 fits I4", V(UI2(65535)), VT_I4, S_OK, V(I4(65535))},
    // Between integers of one size the bits carry over.
    {"UI2 above I2 keeps its bits", V(UI2(40000)), VT_I2, S_OK, V(I2(-25536))},
    {"I2 -1 is UI2 65535", V(I2(-1)), VT_UI2, S_OK, V(UI2(65535))},
    {"I1 -1 is byte 255", V(I1(-1)), VT_UI1, S_OK, V(UI1(255))},
    {"byte 200 is I1 -56", V(UI1(200)), VT_I1, S_OK, V(I1(-56))},
    {"I4 -1 is UINT 4294967295", V(I4(-1)), VT_UINT, S_OK, V(UInt(4294967295u))},
    {"UI2 above I2 is no I1", V(UI2(40000)), VT_I1, DISP_E_OVERFLOW, {}},
    {"UI4 to I4", V(UI4(7)), VT_I4, S_OK, V(I4(7))},
    {"UI4 above I4 keeps its bits", V(UI4(4000000000u)), VT_I4, S_OK, V(I4(-294967296))},
    {"UI4 above I4 is no I8 below 0", V(UI4(4000000000u)), VT_I8, S_OK, V(I8(4000000000LL))},
    {"I8 at the bottom of I4", V(I8(-2147483648LL)), VT_I4, S_OK, V(I4(-2147483647 - 1))},
    {"I8 above I4", V(I8(2147483648LL)), VT_I4, DISP_E_OVERFLOW, {}},
    {"UI8 to I4", V(UI8(7)), VT_I4, S_OK, V(I4(7))},
    {"INT to I4", V(Int(-9)), VT_I4, S_OK, V(I4(-9))},
    {"UINT above I4 keeps its bits", V(UInt(0x80000000u)), VT_I4, S_OK, V(I4(-2147483647 - 1))},
    {"UINT above I2", V(UInt(0x80000000u)), VT_I2, DISP_E_OVERFLOW, {}},
    {"UINT to I2", V(UInt(12)), VT_I2, S_OK, V(I2(12))},
    // The other integers as targets: their own ranges, halves to even.
    {"254.5 rounds to byte 254", V(R8(254.5)), VT_UI1, S_OK, V(UI1(254))},
    {"255.5 rounds out of a byte", V(R8(255.5)), VT_UI1, DISP_E_OVERFLOW, {}},
    {"-0.5 rounds to byte 0", V(R8(-0.5)), VT_UI1, S_OK, V(UI1(0))},
    {"-0.6 rounds below a byte", V(R8(-0.6)), VT_UI1, DISP_E_OVERFLOW, {}},
    {"-1 is no byte", V(I2(-1)), VT_UI1, DISP_E_OVERFLOW, {}},
    {"127.5 rounds out of I1", V(R8(127.5)), VT_I1, DISP_E_OVERFLOW, {}},
    {"-128.5 rounds to even -128", V(R4(-128.5f)), VT_I1, S_OK, V(I1(-128))},
    {"I4 -1 is no UI2", V(I4(-1)), VT_UI2, DISP_E_OVERFLOW, {}},
    {"65535 fits UI2", V(I4(65535)), VT_UI2, S_OK, V(UI2(65535))},
    {"4294967295.4 fits UI4", V(R8(4294967295.4)), VT_UI4, S_OK, V(UI4(4294967295u))},
    {"4294967295.5 rounds out of UI4", V(R8(4294967295.5)), VT_UINT, DISP_E_OVERFLOW, {}},
    {"I4 to INT", V(I4(-2147483647 - 1)), VT_INT, S_OK, V(Int(-2147483647 - 1))},
    {"2^63 is beyond I8", V(R8(9223372036854775808.0)), VT_I8, DISP_E_OVERFLOW, {}},
    {"-2^63 is the bottom of I8", V(R8(-9223372036854775808.0)), VT_I8, S_OK, V(I8(INT64_MIN)), 0, kWineI8Range},
    {"2^64 is beyond UI8", V(R8(18446744073709551616.0)), VT_UI8, DISP_E_OVERFLOW, {}},
    {"2^63 fits UI8", V(R8(9223372036854775808.0)), VT_UI8, S_OK, V(UI8(9223372036854775808ull))},
    {"UI8 above I8 keeps its bits", V(UI8(9223372036854775808ull)), VT_I8, S_OK, V(I8(INT64_MIN))},
    {"I8 -1 is UI8 maximum", V(I8(-1)), VT_UI8, S_OK, V(UI8(UINT64_MAX))},
    {"I8 to UI8", V(I8(INT64_MAX)), VT_UI8, S_OK, V(UI8(9223372036854775807ull))},
    {"NaN is no byte", V(R8(kNaN)), VT_UI1, DISP_E_OVERFLOW, {}, 0, kWineNaN},
    {"infinity is no I8", V(R8(std::numeric_limits<double>::infinity())), VT_I8, DISP_E_OVERFLOW, {}},
    // The other integers and floating point.
    {"UI8 to R8 rounds to nearest", V(UI8(UINT64_MAX)), VT_R8, S_OK, V(R8(18446744073709551616.0))},
    {"2^53 + 1 rounds to even", V(I8(9007199254740993LL)), VT_R8, S_OK, V(R8(9007199254740992.0))},
    {"UI4 to R4 rounds to nearest", V(UI4(16777217u)), VT_R4, S_OK, V(R4(16777216.0f))},
    {"signed byte to R8", V(I1(-128)), VT_R8, S_OK, V(R8(-128.0))},
    // The other integers and texts: every digit of 64 bits.
    {"I8 maximum from text", S(u"9223372036854775807"), VT_I8, S_OK, V(I8(INT64_MAX))},
    {"I8 minimum from text", S(u"-9223372036854775808"), VT_I8, S_OK, V(I8(INT64_MIN))},
    {"text one above I8", S(u"9223372036854775808"), VT_I8, DISP_E_OVERFLOW, {}},
    {"UI8 maximum from text", S(u"18446744073709551615"), VT_UI8, S_OK, V(UI8(UINT64_MAX))},
    {"text one above UI8", S(u"18446744073709551616"), VT_UI8, DISP_E_OVERFLOW, {}},
    {"text far beyond every integer", S(u"1e400"), VT_UI8, DISP_E_OVERFLOW, {}},
    {"text 255 is a byte", S(u" 255 "), VT_UI1, S_OK, V(UI1(255))},
    {"text -1 is no byte", S(u"-1"), VT_UI1, DISP_E_OVERFLOW, {}},
    {"text halves round to even for UI2", S(u"2.5"), VT_UI2, S_OK, V(UI2(2))},
    {"words are no UINT", S(u"seven"), VT_UINT, DISP_E_TYPEMISMATCH, {}},
    {"I8 minimum as text", V(I8(INT64_MIN)), VT_BSTR, S_OK, S(u"-9223372036854775808")},
    {"UI8 maximum as text", V(UI8(UINT64_MAX)), VT_BSTR, S_OK, S(u"18446744073709551615")},
    {"signed byte as text", V(I1(-128)), VT_BSTR, S_OK, S(u"-128")},
    {"UINT as text", V(UInt(4294967295u)), VT_BSTR, S_OK, S(u"4294967295")},
    // The other integers and truth: true goes as the I2 -1, which no unsigned type holds.
    {"true is -1 as I1", V(Bool(true)), VT_I1, S_OK, V(I1(-1))},
    {"true is -1 as I8", V(Bool(true)), VT_I8, S_OK, V(I8(-1))},
    {"true is no byte", V(Bool(true)), VT_UI1, DISP_E_OVERFLOW, {}, 0, kWineTruth},
    {"true is no UINT", V(Bool(true)), VT_UINT, DISP_E_OVERFLOW, {}, 0, kWineTruth},
    {"true is UI2 65535, of its own size", V(Bool(true)), VT_UI2, S_OK, V(UI2(65535))},
    {"false is UI8 0", V(Bool(false)), VT_UI8, S_OK, V(UI8(0))},
    {"byte 1 is true", V(UI1(1)), VT_BOOL, S_OK, V(Bool(true))},
    {"UI8 0 is false", V(UI8(0)), VT_BOOL, S_OK, V(Bool(false))},
    // The other integers and empty.
    {"empty is UI2 0", V(Empty()), VT_UI2, S_OK, V(UI2(0))},
    {"empty is I8 0", V(Empty()), VT_I8, S_OK, V(I8(0))},
    {"a byte to empty", V(UI1(3)), VT_EMPTY, S_OK, V(Empty())},
    // Same type.
    {"text to text copies", S(u"a\0b"), VT_BSTR, S_OK, S(u"a\0b")},
    {"R8 to R8", V(R8(2.25)), VT_R8, S_OK, V(R8(2.25))},
    {"UI8 to UI8", V(UI8(UINT64_MAX)), VT_UI8, S_OK, V(UI8(UINT64_MAX))},
    // Types outside the table.
    {"null is no number", V(Of(VT_NULL)), VT_I4, DISP_E_TYPEMISMATCH, {}},
    {"null is not empty", V(Of(VT_NULL)), VT_EMPTY, DISP_E_TYPEMISMATCH, {}},
    {"null to null", V(Of(VT_NULL)), VT_NULL, S_OK, V(Of(VT_NULL))},
    {"a number to null", V(I4(1)), VT_NULL, S_OK, V(Of(VT_NULL))},
    {"a text to null", S(u"x"), VT_NULL, S_OK, V(Of(VT_NULL))},
    {"empty to null", V(Empty()), VT_NULL, S_OK, V(Of(VT_NULL))},
    {"an error code is not empty", V(Of(VT_ERROR)), VT_EMPTY, DISP_E_TYPEMISMATCH, {}},
    {"an array target", V(I4(1)), VT_ARRAY | VT_I4, DISP_E_TYPEMISMATCH, {}},
    {"a reference target", V(I4(1)), VT_BYREF | VT_I4, DISP_E_TYPEMISMATCH, {}},
    {"a VARIANT target", V(I4(1)), VT_VARIANT, DISP_E_TYPEMISMATCH, {}},
    {"a vector target", V(I4(1)), VT_VECTOR | VT_I4, DISP_E_BADVARTYPE, {}},
    {"a target that names no type", V(I4(1)), 15, DISP_E_BADVARTYPE, {}},
    {"an unknown type", V(Of(0x0FFF)), VT_I4, DISP_E_BADVARTYPE, {}},
};

TEST(VariantChangeType, Table) {
  for (const Case& c : kCases) {
    VARIANT from = Materialise(c.from);
    VARIANT to = Empty();
    HRESULT result = VariantChangeType(&to, &from, c.flags, c.to);
    if (c.wine != nullptr && !platform_test::CheckedUnlessWine(c.shows, c.wine)) {
      VariantClear(&from);
      VariantClear(&to);
      continue;
    }
    EXPECT_EQ(result, c.result) << c.shows;
    if (SUCCEEDED(c.result) && SUCCEEDED(result)) {
      VARIANT expected = Materialise(c.expected);
      EXPECT_TRUE(SameValue(to, expected)) << c.shows << ": " << Describe(to) << ", wanted " << Describe(expected);
      if (to.vt == VT_BSTR) {
        EXPECT_NE(to.bstrVal, from.bstrVal) << c.shows << ": the result owns its text";
      }
      VariantClear(&expected);
    }
    if (FAILED(result)) {
      EXPECT_EQ(to.vt, VT_EMPTY) << c.shows << ": a failure leaves the destination";
    }
    VariantClear(&from);
    VariantClear(&to);
  }
}

TEST(VariantChangeType, ReferencesAreFollowedToTheirValue) {
  double number = 2.5;
  VARIANT byRef = Of(VT_BYREF | VT_R8);
  byRef.pdblVal = &number;
  VARIANT to = Empty();
  ASSERT_EQ(VariantChangeType(&to, &byRef, 0, VT_I2), S_OK);
  EXPECT_EQ(to.iVal, 2);

  BSTR text = SysAllocString(reinterpret_cast<const OLECHAR*>(u"41"));
  VARIANT textRef = Of(VT_BYREF | VT_BSTR);
  textRef.pbstrVal = &text;
  ASSERT_EQ(VariantChangeType(&to, &textRef, 0, VT_I4), S_OK);
  EXPECT_EQ(to.lVal, 41);
  ASSERT_EQ(VariantChangeType(&to, &textRef, 0, VT_BSTR), S_OK);
  EXPECT_NE(to.bstrVal, text);  // a copy, the referenced text stays its owner's
  VariantClear(&to);

  VARIANT inner = R8(7.0);
  VARIANT variantRef = Of(VT_BYREF | VT_VARIANT);
  variantRef.pvarVal = &inner;
  ASSERT_EQ(VariantChangeType(&to, &variantRef, 0, VT_BSTR), S_OK);
  EXPECT_EQ(to.bstrVal[0], u'7');
  VariantClear(&to);

  VARIANT twoLevels = Of(VT_BYREF | VT_VARIANT);
  twoLevels.pvarVal = &variantRef;
  EXPECT_EQ(VariantChangeType(&to, &twoLevels, 0, VT_I4), E_INVALIDARG);

  // A referenced VARIANT that refers to a value is followed to it.
  LONG count = 41;
  VARIANT countRef = Of(VT_BYREF | VT_I4);
  countRef.plVal = &count;
  variantRef.pvarVal = &countRef;
  ASSERT_EQ(VariantChangeType(&to, &variantRef, 0, VT_I2), S_OK);
  EXPECT_EQ(to.vt, VT_I2);
  EXPECT_EQ(to.iVal, 41);

  VARIANT nullRef = Of(VT_BYREF | VT_I4);
  if (platform_test::CheckedUnlessWine("a null reference", "Wine calls it a mismatch")) {
    EXPECT_EQ(VariantChangeType(&to, &nullRef, 0, VT_I2), E_INVALIDARG);
  }
  SysFreeString(text);
}

// A reference is read with the size of what it points at: a four-byte
// error code on the heap is not read as eight bytes (AddressSanitizer tells).
TEST(VariantChangeType, ReferencesAreReadWithTheirTargetsSize) {
  auto* code = new SCODE(DISP_E_PARAMNOTFOUND);
  VARIANT byRef = Of(VT_BYREF | VT_ERROR);
  byRef.byref = code;
  VARIANT to = Empty();
  ASSERT_EQ(VariantChangeType(&to, &byRef, 0, VT_ERROR), S_OK);
  EXPECT_EQ(to.vt, VT_ERROR);
  EXPECT_EQ(to.scode, DISP_E_PARAMNOTFOUND);
  delete code;

  auto* byte = new BYTE(200);
  byRef = Of(VT_BYREF | VT_UI1);
  byRef.pbVal = byte;
  ASSERT_EQ(VariantChangeType(&to, &byRef, 0, VT_I4), S_OK);
  EXPECT_EQ(to.lVal, 200);
  delete byte;

  auto* small = new CHAR(static_cast<CHAR>(-3));
  byRef = Of(VT_BYREF | VT_I1);
  byRef.pcVal = small;
  ASSERT_EQ(VariantChangeType(&to, &byRef, 0, VT_I2), S_OK);
  EXPECT_EQ(to.iVal, -3);
  delete small;
}

TEST(VariantChangeType, InPlaceReleasesTheOldTextOnlyOnSuccess) {
  VARIANT v = Of(VT_BSTR);
  v.bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(u"7"));
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);  // the text is freed: LeakSanitizer would tell
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 7);

  VARIANT kept = Of(VT_BSTR);
  kept.bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(u"x"));
  BSTR before = kept.bstrVal;
  EXPECT_EQ(VariantChangeType(&kept, &kept, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(kept.vt, VT_BSTR);
  EXPECT_EQ(kept.bstrVal, before);
  VariantClear(&kept);
}

// An object whose Value property gives a copy of `value`, or fails with `failure`.
class ValueObject : public platform_test::Counted<IDispatch, IID_IDispatch> {
 public:
  explicit ValueObject(VARIANT value, HRESULT failure = S_OK) : value_(value), failure_(failure) {}
  ~ValueObject() override { VariantClear(&value_); }
  int reads = 0;

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    ++reads;
    if (member != DISPID_VALUE || flags != DISPATCH_PROPERTYGET || parameters == nullptr || parameters->cArgs != 0 ||
        result == nullptr)
      return DISP_E_MEMBERNOTFOUND;
    if (FAILED(failure_)) return failure_;
    return VariantCopy(result, &value_);
  }

 private:
  VARIANT value_;
  HRESULT failure_;
};

VARIANT Object(IDispatch* object) {
  VARIANT v = Of(VT_DISPATCH);
  v.pdispVal = object;
  return v;
}

TEST(VariantChangeType, AnObjectConvertsThroughItsValueProperty) {
  using platform_test::ReferenceCount;
  const int aliveBefore = ValueObject::Alive();
  auto* number = new ValueObject(Materialise(S(u"42")));
  VARIANT from = Object(number);
  VARIANT to = Empty();
  ASSERT_EQ(VariantChangeType(&to, &from, 0, VT_I4), S_OK);
  EXPECT_EQ(to.vt, VT_I4);
  EXPECT_EQ(to.lVal, 42);
  EXPECT_EQ(number->reads, 1);
  EXPECT_EQ(ReferenceCount(number), 1u) << "the object keeps its one reference";
  ASSERT_EQ(VariantChangeType(&to, &from, 0, VT_BSTR), S_OK);
  EXPECT_EQ(std::u16string_view(reinterpret_cast<const char16_t*>(to.bstrVal), SysStringLen(to.bstrVal)), u"42");
  VariantClear(&to);

  // VARIANT_NOVALUEPROP leaves the object alone.
  EXPECT_EQ(VariantChangeType(&to, &from, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(number->reads, 2);
  // An object asked for as an object is copied, not read.
  ASSERT_EQ(VariantChangeType(&to, &from, 0, VT_DISPATCH), S_OK);
  EXPECT_EQ(to.pdispVal, number);
  EXPECT_EQ(ReferenceCount(number), 2u);
  VariantClear(&to);
  EXPECT_EQ(number->reads, 2);

  // A Value that is not a number of the target is the usual mismatch or
  // overflow, and its text is released (LeakSanitizer would tell).
  EXPECT_EQ(VariantChangeType(&to, &from, 0, VT_UI1), S_OK);
  EXPECT_EQ(to.bVal, 42);
  auto* words = new ValueObject(Materialise(S(u"many")));
  VARIANT wordsValue = Object(words);
  EXPECT_EQ(VariantChangeType(&to, &wordsValue, 0, VT_I4), DISP_E_TYPEMISMATCH);

  // In place the slot's reference to the object is released on success only.
  number->AddRef();
  VARIANT slot = Object(number);
  EXPECT_EQ(VariantChangeType(&slot, &slot, 0, VT_BOOL), S_OK);
  EXPECT_EQ(slot.vt, VT_BOOL);
  EXPECT_EQ(slot.boolVal, VARIANT_TRUE);
  EXPECT_EQ(ReferenceCount(number), 1u);
  VariantClear(&from);
  VariantClear(&wordsValue);
  EXPECT_EQ(ValueObject::Alive(), aliveBefore);
}

TEST(VariantChangeType, AnObjectWithoutAUsableValueIsATypeMismatch) {
  const int aliveBefore = ValueObject::Alive();
  VARIANT to = Empty();
  auto* failing = new ValueObject(Empty(), DISP_E_MEMBERNOTFOUND);
  VARIANT failingValue = Object(failing);
  EXPECT_EQ(VariantChangeType(&to, &failingValue, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(failing->reads, 1);

  // A Value that is an object again is not read further.
  auto* inner = new ValueObject(Materialise(S(u"1")));
  auto* outer = new ValueObject(Object(inner));  // takes the one reference to inner
  VARIANT outerValue = Object(outer);
  if (platform_test::CheckedUnlessWine("a Value that is an object again", "Wine reads that object's Value too")) {
    EXPECT_EQ(VariantChangeType(&to, &outerValue, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(outer->reads, 1);
    EXPECT_EQ(inner->reads, 0);
    EXPECT_EQ(platform_test::ReferenceCount(inner), 1u) << "the Value's reference was released";
  }

  VARIANT nothing = Object(nullptr);
  VariantClear(&to);
  if (platform_test::CheckedUnlessWine("a null object", "Wine calls it a bad type")) {
    EXPECT_EQ(VariantChangeType(&to, &nothing, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(to.vt, VT_EMPTY);
  }
  VariantClear(&failingValue);
  VariantClear(&outerValue);
  EXPECT_EQ(ValueObject::Alive(), aliveBefore);
}

TEST(VariantChangeType, NullPointersAreInvalidArguments) {
  if (!platform_test::CheckedOnlyHere("null VARIANT pointers", "Windows does not check them and crashes")) return;
  VARIANT v = I4(1);
  EXPECT_EQ(VariantChangeType(nullptr, &v, 0, VT_I2), E_INVALIDARG);
  EXPECT_EQ(VariantChangeType(&v, nullptr, 0, VT_I2), E_INVALIDARG);
}

}  // namespace

namespace {

// An object that is no IDispatch.
class PlainObject : public platform_test::Counted<IUnknown, IID_IUnknown> {};

VARIANT Unknown(IUnknown* object) {
  VARIANT v = Of(VT_UNKNOWN);
  v.punkVal = object;
  return v;
}

// VT_UNKNOWN and VT_DISPATCH turn into each other by QueryInterface, and an
// object becomes nothing (VT_EMPTY) or VT_NULL without being asked.
TEST(VariantChangeType, ObjectsChangeInterfaceByQueryInterface) {
  const int aliveBefore = platform_test::CountedObject::Alive() + PlainObject::Alive();
  auto* dispatch = new platform_test::CountedObject;
  auto* plain = new PlainObject;
  struct ObjectCase {
    const char* name;
    VARIANT from;
    VARTYPE to;
    HRESULT expected;
    IUnknown* object;  // what the result holds, with a reference of its own
  } cases[] = {
      {"an IUnknown that is an IDispatch", Unknown(dispatch), VT_DISPATCH, S_OK, dispatch},
      {"an IDispatch as its IUnknown", Object(dispatch), VT_UNKNOWN, S_OK, dispatch},
      {"an IUnknown that is no IDispatch", Unknown(plain), VT_DISPATCH, E_NOINTERFACE, nullptr},
      {"an object to nothing", Unknown(plain), VT_EMPTY, S_OK, nullptr},
      {"an object to Null", Unknown(plain), VT_NULL, S_OK, nullptr},
      {"an IUnknown to a number", Unknown(plain), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
      {"a null IUnknown", Unknown(nullptr), VT_DISPATCH, S_OK, nullptr},
  };
  for (ObjectCase& c : cases) {
    IUnknown* held = c.from.punkVal;
    ULONG before = held != nullptr ? platform_test::ReferenceCount(held) : 0;
    VARIANT to;
    VariantInit(&to);
    EXPECT_EQ(VariantChangeType(&to, &c.from, 0, c.to), c.expected) << c.name;
    if (SUCCEEDED(c.expected)) {
      EXPECT_EQ(to.vt, c.to) << c.name;
      if (c.to == VT_DISPATCH || c.to == VT_UNKNOWN) {
        EXPECT_EQ(to.punkVal, c.object) << c.name;
      }
    }
    if (c.object != nullptr) {
      EXPECT_EQ(platform_test::ReferenceCount(held), before + 1) << c.name;
    }
    VariantClear(&to);
    if (held != nullptr) {
      EXPECT_EQ(platform_test::ReferenceCount(held), before) << c.name << ": the source keeps its references";
    }
  }
  dispatch->Release();
  plain->Release();
  EXPECT_EQ(platform_test::CountedObject::Alive() + PlainObject::Alive(), aliveBefore);
}

}  // namespace
