/*
 * Checks the ownership rules of VariantInit, VariantClear and VariantCopy on hand-built slots.
 * Slot stores a type and a raw pointer without adding a reference or copying, so a slot of an
 * owning type takes over what the test passes in, and VariantClear gives it up. Object tests
 * follow ownership through the reference count, which starts at 1 for a new CountedObject. String
 * tests compare pointers and byte lengths. By-reference slots own nothing, so their targets stay
 * with the test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "counted_object.h"
#include "platform.h"
#include "system_libraries.h"

namespace {

using platform_test::CountedObject;
using platform_test::ReferenceCount;

// A slot of the given type whose data field is the given pointer (every
// pointer member of the union shares that field).
VARIANT Slot(VARTYPE vt, void* pointer = nullptr) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  v.byref = pointer;
  return v;
}

// The count is in bytes, not OLECHARs, so odd lengths and embedded zeros are kept. The slot owns
// the new string, and VariantClear frees it.
VARIANT TextVariant(const char* bytes, UINT count) { return Slot(VT_BSTR, SysAllocStringByteLen(bytes, count)); }

TEST(Variant, InitMakesEmpty) {
  VARIANT v;
  // Garbage in every byte makes sure that the VT_EMPTY read below was written by VariantInit and
  // was not there by chance.
  std::memset(&v, 0xAB, sizeof v);
  VariantInit(&v);
  EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST(Variant, ClearReleasesTheInterfaceOnce) {
  auto* object = new CountedObject;
  // The second reference belongs to the test: the slot takes over the first, so the count goes 2
  // to 1 on clearing and the object is still there to be asked.
  object->AddRef();
  // The cast comes before the pointer turns into void*, since the slot is later read back as an
  // IDispatch* and void* keeps no type to adjust the address by.
  VARIANT v = Slot(VT_DISPATCH, static_cast<IDispatch*>(object));
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(ReferenceCount(object), 1u);
  EXPECT_EQ(VariantClear(&v), S_OK);  // clearing an empty slot releases nothing
  EXPECT_EQ(ReferenceCount(object), 1u);
  object->Release();
}

TEST(Variant, ClearOfAReferenceReleasesNothing) {
  auto* object = new CountedObject;
  IDispatch* held = object;
  BSTR text = SysAllocStringByteLen("abcd", 4);
  VARIANT byRef = Slot(VT_BYREF | VT_DISPATCH, &held);
  EXPECT_EQ(VariantClear(&byRef), S_OK);
  EXPECT_EQ(ReferenceCount(object), 1u);
  byRef.vt = VT_BYREF | VT_BSTR;
  byRef.pbstrVal = &text;
  EXPECT_EQ(VariantClear(&byRef), S_OK);
  EXPECT_EQ(SysStringByteLen(text), 4u);  // still alive
  SysFreeString(text);
  object->Release();
}

TEST(Variant, ClearOfAStringFreesIt) {
  // A leak here shows under LeakSanitizer.
  VARIANT v = TextVariant("text", 4);
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST(Variant, NullPointersAreRefused) {
  if (!platform_test::CheckedOnlyHere("null VARIANT pointers", "Windows does not check them and crashes")) return;
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
  EXPECT_EQ(VariantCopy(nullptr, &empty), E_INVALIDARG);
  EXPECT_EQ(VariantCopy(&empty, nullptr), E_INVALIDARG);
}

TEST(Variant, ClearOfSlotsHoldingNothingToRelease) {
  struct Case {
    VARTYPE vt;
    HRESULT result;
  } cases[] = {
      {VT_VARIANT, S_OK},
      {VT_ARRAY | VT_I4, S_OK},  // no SAFEARRAY in it
      {VT_ARRAY | VT_VARIANT, S_OK},
      {VT_ARRAY | VT_BYREF | VT_BSTR, S_OK},
      {VT_ARRAY | VT_NULL, DISP_E_BADVARTYPE},
      {VT_VECTOR | VT_I4, DISP_E_BADVARTYPE},
      {VT_ARRAY | VT_VECTOR | VT_I4, DISP_E_BADVARTYPE},
      {0x0FFF, DISP_E_BADVARTYPE},
  };
  for (const Case& c : cases) {
    VARIANT v = Slot(c.vt);
    EXPECT_EQ(VariantClear(&v), c.result) << "vt " << c.vt;
    // A refused slot keeps its type: VT_ARRAY | VT_NULL is still there after the error, while an
    // accepted one becomes VT_EMPTY.
    EXPECT_EQ(v.vt, SUCCEEDED(c.result) ? VARTYPE{VT_EMPTY} : c.vt) << "vt " << c.vt;
  }
}

TEST(Variant, CopyOfAnUnknownTypeIsRefused) {
  VARIANT unknown = Slot(0x0FFF);
  VARIANT empty = Slot(VT_EMPTY);
  EXPECT_EQ(VariantCopy(&empty, &unknown), DISP_E_BADVARTYPE);
  EXPECT_EQ(empty.vt, VT_EMPTY);
}

TEST(Variant, CopyOfAStringIsItsOwnWithTheExactByteCount) {
  // Three bytes with a zero inside: a copy that stopped at the zero would hold 1 byte, and one
  // counted in whole two-byte characters could not hold 3.
  VARIANT source = TextVariant("a\0b", 3);
  VARIANT copy = TextVariant("old", 3);  // released by the copy
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  ASSERT_EQ(copy.vt, VT_BSTR);
  EXPECT_NE(copy.bstrVal, source.bstrVal);
  EXPECT_EQ(SysStringByteLen(copy.bstrVal), 3u);
  EXPECT_EQ(std::memcmp(copy.bstrVal, "a\0b", 3), 0);
  VariantClear(&source);
  VariantClear(&copy);
}

TEST(Variant, CopyOfANullStringIsAnEmptyString) {
  VARIANT source = Slot(VT_BSTR);
  VARIANT copy = Slot(VT_EMPTY);
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  EXPECT_EQ(copy.vt, VT_BSTR);
  // Fatal on failure, because the check of bstrVal[0] below dereferences the pointer.
  ASSERT_NE(copy.bstrVal, nullptr);
  EXPECT_EQ(SysStringLen(copy.bstrVal), 0u);
  EXPECT_EQ(copy.bstrVal[0], 0);
  VariantClear(&copy);  // freed: LeakSanitizer would tell
}

TEST(Variant, CopyOfAnInterfaceAddsOneReference) {
  auto* object = new CountedObject;
  // No AddRef here: the source owns the only reference. The count runs 1, 2 after the copy, 1
  // after clearing the copy, then the object is destroyed, so the last check asks Alive rather
  // than the object.
  VARIANT source = Slot(VT_DISPATCH, static_cast<IDispatch*>(object));
  VARIANT copy = Slot(VT_EMPTY);
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  EXPECT_EQ(copy.pdispVal, object);
  EXPECT_EQ(ReferenceCount(object), 2u);
  EXPECT_EQ(VariantCopy(&source, &source), S_OK);  // onto itself: nothing changes
  EXPECT_EQ(ReferenceCount(object), 2u);
  VariantClear(&copy);
  EXPECT_EQ(ReferenceCount(object), 1u);
  VariantClear(&source);
  EXPECT_EQ(CountedObject::Alive(), 0);
}

TEST(Variant, CopyOfAReferenceCopiesThePointerOnly) {
  double number = 2.5;
  VARIANT source = Slot(VT_BYREF | VT_R8, &number);
  VARIANT copy = Slot(VT_EMPTY);
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  EXPECT_EQ(copy.vt, VT_BYREF | VT_R8);
  // Both slots point at the local variable and own nothing, so neither needs clearing.
  EXPECT_EQ(copy.pdblVal, &number);
}

}  // namespace
