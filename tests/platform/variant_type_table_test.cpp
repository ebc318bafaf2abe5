// The table of VARIANT types held against the system's own answers: an
// array of each type the table lets arrays hold has elements of the table's
// size, and a reference of each type it lets references name reads as the
// value it points at; arrays of the others are refused.
#include <gtest/gtest.h>

#include <cstring>

#include "platform.h"
#include "platform/variant_type_table.h"

namespace {

using platform::kVariantTypes;
using platform::VariantTypeFacts;
using platform::VariantValueKind;

TEST(VariantTypeTable, ArraysHoldTheTypesItAllowsInElementsOfItsSize) {
  for (const VariantTypeFacts& facts : kVariantTypes) {
    // This layer keeps no DECIMAL arrays: a DECIMAL fills a whole VARIANT.
    if (facts.kind == VariantValueKind::kDecimal) continue;
    SAFEARRAYBOUND bound{3, 0};
    SAFEARRAY* array = SafeArrayCreate(facts.type, 1, &bound);
    if (!facts.inArray) {
      EXPECT_EQ(array, nullptr) << facts.name;
      continue;
    }
    ASSERT_NE(array, nullptr) << facts.name;
    EXPECT_EQ(array->cbElements, facts.size) << facts.name;
    VARTYPE stored = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(array, &stored), S_OK) << facts.name;
    EXPECT_EQ(stored, facts.type) << facts.name;
    EXPECT_EQ(SafeArrayDestroy(array), S_OK) << facts.name;
  }
}

// Each plain value by reference, converted to its own type: the bytes the
// reference points at, as many as the table says. Objects need objects and
// are left to the tests of VariantChangeType.
TEST(VariantTypeTable, AReferenceOfEachTypeReadsTheSizeItPointsAt) {
  for (const VariantTypeFacts& facts : kVariantTypes) {
    if (!facts.byReference || !platform::FitsTheValueField(facts) || facts.kind == VariantValueKind::kObject) continue;
    unsigned char pointedAt[8];
    for (std::size_t i = 0; i < sizeof pointedAt; ++i) pointedAt[i] = static_cast<unsigned char>(0x81 + i);
    const OLECHAR letter[] = {'t', 0};
    BSTR text = SysAllocString(letter);
    if (facts.kind == VariantValueKind::kText) std::memcpy(pointedAt, &text, sizeof text);
    VARIANT reference, value;
    VariantInit(&reference);
    VariantInit(&value);
    reference.vt = VT_BYREF | facts.type;
    reference.byref = pointedAt;
    ASSERT_EQ(VariantChangeType(&value, &reference, 0, facts.type), S_OK) << facts.name;
    EXPECT_EQ(value.vt, facts.type) << facts.name;
    if (facts.kind == VariantValueKind::kText) {
      EXPECT_EQ(SysStringLen(value.bstrVal), 1u);
      EXPECT_NE(value.bstrVal, text) << "the value is a copy";
    } else {
      EXPECT_EQ(std::memcmp(&value.llVal, pointedAt, facts.size), 0) << facts.name;
    }
    VariantClear(&value);
    SysFreeString(text);
  }
}

}  // namespace
