#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform.h"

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
    case VT_I2: return "VT_I2 " + std::to_string(v.iVal);
    case VT_I4: return "VT_I4 " + std::to_string(v.lVal);
    case VT_R4: return "VT_R4 " + std::to_string(v.fltVal);
    case VT_R8: return "VT_R8 " + std::to_string(v.dblVal);
    case VT_BOOL: return "VT_BOOL " + std::to_string(v.boolVal);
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
    case VT_EMPTY: return true;
    case VT_I2: return a.iVal == b.iVal;
    case VT_I4: return a.lVal == b.lVal;
    case VT_R4: return a.fltVal == b.fltVal;
    case VT_R8: return a.dblVal == b.dblVal;
    case VT_BOOL: return a.boolVal == b.boolVal;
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
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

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
    {"NaN is no integer", V(R8(kNaN)), VT_I2, DISP_E_OVERFLOW, {}},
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
    // Same type.
    {"text to text copies", S(u"a\0b"), VT_BSTR, S_OK, S(u"a\0b")},
    {"R8 to R8", V(R8(2.25)), VT_R8, S_OK, V(R8(2.25))},
    // Types outside the table.
    {"null is no number", V(Of(VT_NULL)), VT_I4, DISP_E_TYPEMISMATCH, {}},
    {"a number is no null", V(I4(1)), VT_NULL, DISP_E_TYPEMISMATCH, {}},
    {"an array target", V(I4(1)), VT_ARRAY | VT_I4, DISP_E_BADVARTYPE, {}},
    {"a reference target", V(I4(1)), VT_BYREF | VT_I4, DISP_E_BADVARTYPE, {}},
    {"an unknown type", V(Of(0x0FFF)), VT_I4, DISP_E_BADVARTYPE, {}},
};

TEST(VariantChangeType, Table) {
  for (const Case& c : kCases) {
    VARIANT from = Materialise(c.from);
    VARIANT to = Empty();
    HRESULT result = VariantChangeType(&to, &from, c.flags, c.to);
    EXPECT_EQ(result, c.result) << c.shows;
    if (SUCCEEDED(c.result) && SUCCEEDED(result)) {
      VARIANT expected = Materialise(c.expected);
      EXPECT_TRUE(SameValue(to, expected)) << c.shows << ": " << Describe(to) << ", wanted " << Describe(expected);
      if (to.vt == VT_BSTR) EXPECT_NE(to.bstrVal, from.bstrVal) << c.shows << ": the result owns its text";
      VariantClear(&expected);
    }
    if (FAILED(result)) EXPECT_EQ(to.vt, VT_EMPTY) << c.shows << ": a failure leaves the destination";
    VariantClear(&from);
    VariantClear(&to);
  }
}

TEST(VariantChangeType, ReferencesAreFollowedOneLevel) {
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
  EXPECT_EQ(VariantChangeType(&to, &twoLevels, 0, VT_I4), DISP_E_TYPEMISMATCH);

  VARIANT nullRef = Of(VT_BYREF | VT_I4);
  EXPECT_EQ(VariantChangeType(&to, &nullRef, 0, VT_I2), E_INVALIDARG);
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

TEST(VariantChangeType, NullPointersAreInvalidArguments) {
  VARIANT v = I4(1);
  EXPECT_EQ(VariantChangeType(nullptr, &v, 0, VT_I2), E_INVALIDARG);
  EXPECT_EQ(VariantChangeType(&v, nullptr, 0, VT_I2), E_INVALIDARG);
}

}  // namespace
