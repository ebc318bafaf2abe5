#include <gtest/gtest.h>

#include <cstring>

#include "counted_object.h"
#include "platform.h"

namespace {

using platform_test::CountedObject;
using platform_test::ReferenceCount;

VARIANT Text(const char* ascii) {
  OLECHAR units[16] = {};
  for (int i = 0; ascii[i] != 0; ++i) units[i] = static_cast<OLECHAR>(ascii[i]);
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(units);
  return text;
}

// A rows x columns array of `vt` with lower bounds 1, as a sheet's block is.
SAFEARRAY* Block(VARTYPE vt, ULONG rows, ULONG columns) {
  SAFEARRAYBOUND bounds[2] = {{rows, 1}, {columns, 1}};
  return SafeArrayCreate(vt, 2, bounds);
}

TEST(SafeArray, BoundsAreReportedLeftmostFirstAndStoredLastFirst) {
  SAFEARRAYBOUND bounds[2] = {{3, 1}, {4, -2}};
  SAFEARRAY* psa = SafeArrayCreate(VT_I4, 2, bounds);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(SafeArrayGetDim(psa), 2u);
  EXPECT_EQ(SafeArrayGetElemsize(psa), 4u);
  LONG low = 0, high = 0;
  ASSERT_EQ(SafeArrayGetLBound(psa, 1, &low), S_OK);
  ASSERT_EQ(SafeArrayGetUBound(psa, 1, &high), S_OK);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 3);
  ASSERT_EQ(SafeArrayGetLBound(psa, 2, &low), S_OK);
  ASSERT_EQ(SafeArrayGetUBound(psa, 2, &high), S_OK);
  EXPECT_EQ(low, -2);
  EXPECT_EQ(high, 1);
  EXPECT_EQ(psa->rgsabound[0].cElements, 4u);  // the rightmost dimension first
  EXPECT_EQ(SafeArrayGetLBound(psa, 0, &low), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetUBound(psa, 3, &high), DISP_E_BADINDEX);
  VARTYPE vt = VT_EMPTY;
  ASSERT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
  EXPECT_EQ(vt, VT_I4);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

// The first index varies fastest in memory: a VB array's column order.
TEST(SafeArray, ElementsLieWithTheFirstDimensionFastest) {
  SAFEARRAY* psa = Block(VT_I4, 2, 3);
  ASSERT_NE(psa, nullptr);
  for (LONG row = 1; row <= 2; ++row) {
    for (LONG column = 1; column <= 3; ++column) {
      LONG indices[2] = {row, column};
      LONG value = row * 10 + column;
      ASSERT_EQ(SafeArrayPutElement(psa, indices, &value), S_OK);
    }
  }
  LONG* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)), S_OK);
  const LONG expected[] = {11, 21, 12, 22, 13, 23};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(data[i], expected[i]) << i;
  // A locked array is not destroyed.
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnaccessData(psa), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(psa), E_UNEXPECTED);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, IndicesOutsideTheBoundsAreRefused) {
  SAFEARRAY* psa = Block(VT_R8, 2, 2);
  ASSERT_NE(psa, nullptr);
  double value = 1.5;
  struct {
    LONG row, column;
  } outside[] = {{0, 1}, {3, 1}, {1, 0}, {1, 3}};
  for (auto index : outside) {
    LONG indices[2] = {index.row, index.column};
    EXPECT_EQ(SafeArrayPutElement(psa, indices, &value), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetElement(psa, indices, &value), DISP_E_BADINDEX);
  }
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, VariantElementsAreCopiedInAndOutAndStartEmpty) {
  SAFEARRAY* psa = Block(VT_VARIANT, 1, 2);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(SafeArrayGetElemsize(psa), sizeof(VARIANT));
  LONG first[2] = {1, 1};
  VARIANT fresh;
  VariantInit(&fresh);
  ASSERT_EQ(SafeArrayGetElement(psa, first, &fresh), S_OK);
  EXPECT_EQ(fresh.vt, VT_EMPTY);

  VARIANT text = Text("abc");
  ASSERT_EQ(SafeArrayPutElement(psa, first, &text), S_OK);
  VariantClear(&text);  // the array holds its own copy
  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(SafeArrayGetElement(psa, first, &out), S_OK);
  ASSERT_EQ(out.vt, VT_BSTR);
  EXPECT_EQ(SysStringLen(out.bstrVal), 3u);
  EXPECT_EQ(out.bstrVal[2], static_cast<OLECHAR>('c'));
  VariantClear(&out);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);  // frees the text: LeakSanitizer would tell
}

TEST(SafeArray, ObjectsHeldByAnArrayAreReleasedWithIt) {
  auto* object = new CountedObject;
  SAFEARRAY* psa = SafeArrayCreateVector(VT_DISPATCH, 0, 2);
  ASSERT_NE(psa, nullptr);
  LONG index = 1;
  ASSERT_EQ(SafeArrayPutElement(psa, &index, static_cast<IDispatch*>(object)), S_OK);
  EXPECT_EQ(ReferenceCount(object), 2u);
  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(psa, &copy), S_OK);
  EXPECT_EQ(ReferenceCount(object), 3u);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
  EXPECT_EQ(ReferenceCount(object), 1u);
  object->Release();
}

TEST(SafeArray, AVariantOwnsItsArray) {
  SAFEARRAY* psa = Block(VT_VARIANT, 2, 2);
  ASSERT_NE(psa, nullptr);
  LONG at[2] = {2, 2};
  VARIANT text = Text("kept");
  ASSERT_EQ(SafeArrayPutElement(psa, at, &text), S_OK);
  VariantClear(&text);

  VARIANT holder;
  VariantInit(&holder);
  holder.vt = VT_ARRAY | VT_VARIANT;
  holder.parray = psa;
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &holder), S_OK);
  ASSERT_EQ(copy.vt, VT_ARRAY | VT_VARIANT);
  EXPECT_NE(copy.parray, psa);  // a deep copy
  ASSERT_EQ(VariantClear(&holder), S_OK);
  EXPECT_EQ(holder.vt, VT_EMPTY);

  VARIANT element;
  VariantInit(&element);
  ASSERT_EQ(SafeArrayGetElement(copy.parray, at, &element), S_OK);
  ASSERT_EQ(element.vt, VT_BSTR);
  EXPECT_EQ(SysStringLen(element.bstrVal), 4u);
  VariantClear(&element);

  // A locked array is not destroyed (Wine empties the slot all the same).
  SAFEARRAY* held = copy.parray;
  ASSERT_EQ(SafeArrayLock(held), S_OK);
  EXPECT_EQ(VariantClear(&copy), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnlock(held), S_OK);
  EXPECT_EQ(SafeArrayDestroy(held), S_OK);
}

TEST(SafeArray, NoDimensionsAndNullArrays) {
  SAFEARRAYBOUND bound{1, 0};
  EXPECT_EQ(SafeArrayCreate(VT_I4, 0, &bound), nullptr);
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
  SAFEARRAY* copy = reinterpret_cast<SAFEARRAY*>(&bound);
  EXPECT_EQ(SafeArrayCopy(nullptr, &copy), S_OK);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(SafeArrayGetDim(nullptr), 0u);
}

}  // namespace
