/*
 * Checks how text and numbers are written into a VARIANT slot and how an object is taken out of
 * one into a DispatchRef. The store tests begin with a zeroed slot and compare heap block counts,
 * so a replaced string or a consumed text that stays allocated shows up as a difference. The
 * assignment tests begin with a reference that already holds an object and follow reference
 * counts, which shows both the release of the old object and who owns the new one.
 */
#include "automation/variant_slot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "heap_usage.h"
#include "recording_dispatch.h"

namespace automation {

namespace {

using recording::BytesOf;
using recording::HeapBlocksInUse;
using recording::HeapIsCounted;
using recording::HeapRefusal;
using recording::RecordingDispatch;
using recording::RecordingServer;
using recording::TextOf;

// The length comes from strlen, so the text ends at the first zero byte. StoreText consumes the
// result, so callers do not free it.
AnsiText MakeText(const char* bytes) {
  auto length = static_cast<uint32_t>(std::strlen(bytes));
  AnsiText text = AllocText(length);
  std::memcpy(TextBytes(text), bytes, length);
  return text;
}

// Storing releases what the slot held before, so the type tag must be valid from the start. All
// zero bytes give VT_EMPTY, which owns nothing.
VARIANT EmptySlot() {
  VARIANT slot;
  std::memset(&slot, 0, sizeof slot);
  return slot;
}

TEST(StoreTextTest, SecondStoreReplacesAndReleasesTheFirstString) {
  VARIANT slot = EmptySlot();
  long before = HeapBlocksInUse();
  StoreText(slot, MakeText("Cell A1"));
  StoreText(slot, MakeText("Cell B1"));
  EXPECT_EQ(slot.vt, VT_BSTR);
  EXPECT_EQ(TextOf(slot.bstrVal), u"Cell B1");
  // Releases the second string. After that both texts and both strings must be gone for the count
  // to match.
  ClearValue(slot);
  EXPECT_EQ(slot.vt, VT_EMPTY);
  EXPECT_EQ(HeapBlocksInUse(), before) << "a string or text was not released";
}

TEST(StoreTextTest, EmptyTextStoresNullBstr) {
  VARIANT slot = EmptySlot();
  // Fills the slot first, so the null pointer checked below must come from the second store and
  // not from the zeroed slot. By COM convention a null BSTR stands for an empty string.
  StoreText(slot, MakeText("x"));
  StoreText(slot, AnsiText{});
  EXPECT_EQ(slot.vt, VT_BSTR);
  EXPECT_EQ(slot.bstrVal, nullptr);
}

TEST(StoreTextTest, ExhaustedMemoryStoresNullBstrAndReleasesTheOldString) {
  if (!HeapIsCounted()) GTEST_SKIP() << "allocations cannot be refused here";
  VARIANT slot = EmptySlot();
  long before = HeapBlocksInUse();
  StoreText(slot, MakeText("Cell A1"));
  // Made before the refusal starts, so that only StoreText meets the exhausted heap.
  AnsiText text = MakeText("Cell B1");
  {
    HeapRefusal refusal;
    StoreText(slot, text);
  }
  EXPECT_EQ(slot.vt, VT_BSTR);
  EXPECT_EQ(slot.bstrVal, nullptr);
  EXPECT_EQ(HeapBlocksInUse(), before) << "the old string or the text was not released";
}

TEST(StoreNumberTest, ReleasesTheStringItReplaces) {
  VARIANT slot = EmptySlot();
  long before = HeapBlocksInUse();
  StoreText(slot, MakeText("Test.xls"));
  StoreNumber(slot, 7);
  EXPECT_EQ(slot.vt, VT_R8);
  EXPECT_EQ(slot.dblVal, 7.0);
  // A VT_R8 value owns no heap memory, so the count must match without clearing the slot.
  EXPECT_EQ(HeapBlocksInUse(), before);
}

// With ulp = 2^-52, 1 + ulp/2 lies midway between 1 and 1 + ulp and goes down to the even 1, while
// 1 + 3ulp/2 goes up to the even 1 + 2ulp. Adding 2^-60 to the first tie tips it upward. The cases
// need a long double with at least 60 fraction bits, or the inputs would be rounded before the
// call.
TEST(StoreNumberTest, RoundsExtendedToDoubleToNearestTiesToEven) {
  struct Case {
    long double number;
    double expected;
  };
  const long double ulp = std::ldexp(1.0L, -52);  // a double's last place at 1
  const Case cases[] = {
      {1.0L + ulp / 2, 1.0},                                              // tie, down to even
      {1.0L + 3 * ulp / 2, 1.0 + 2 * std::ldexp(1.0, -52)},               // tie, up to even
      {1.0L + ulp / 2 + std::ldexp(1.0L, -60), 1.0 + std::ldexp(1.0, -52)},  // above the tie
      {11.0L * 7 / 10, 7.7},
      {-1000, -1000.0},
  };
  for (const Case& c : cases) {
    VARIANT slot = EmptySlot();
    StoreNumber(slot, c.number);
    EXPECT_EQ(slot.vt, VT_R8);
    EXPECT_EQ(slot.dblVal, c.expected) << static_cast<double>(c.number);
  }
}

// Starts each test with reference as the sole owner of previous, so a count of 0 afterwards proves
// that the assignment let go of it.
struct AssignObjectTest : ::testing::Test {
  RecordingServer server;
  RecordingDispatch& previous = server.CreateObject("previous");
  RecordingDispatch& object = server.CreateObject("object");
  DispatchRef reference;

  void SetUp() override {
    VARIANT holder = EmptySlot();
    holder.vt = VT_DISPATCH;
    holder.pdispVal = &previous;
    // Stands for the reference that the holder slot owns. The assignment takes a second one, and
    // the Release below gives the slot's back, leaving 1.
    previous.AddRef();
    AssignObjectFromValue(reference, holder, IID_IDispatch);
    previous.Release();
    ASSERT_EQ(reference.Get(), &previous);
    ASSERT_EQ(previous.References(), 1u);
  }
};

TEST_F(AssignObjectTest, DispatchSlotGivesReferenceAndSlotOneReferenceEach) {
  VARIANT slot = EmptySlot();
  slot.vt = VT_DISPATCH;
  slot.pdispVal = &object;
  object.AddRef();
  auto bytes = BytesOf(slot);
  AssignObjectFromValue(reference, slot, IID_IDispatch);
  EXPECT_EQ(reference.Get(), &object);
  // One reference belongs to the slot, from the AddRef above, and one to the DispatchRef.
  EXPECT_EQ(object.References(), 2u);
  EXPECT_EQ(object.QueryInterfaceCount(), 1);
  EXPECT_EQ(previous.References(), 0u);
  EXPECT_EQ(BytesOf(slot), bytes) << "the slot must be left as it was";
}

TEST_F(AssignObjectTest, ByReferenceSlotIsFollowedOneLevel) {
  IDispatch* held = &object;
  VARIANT slot = EmptySlot();
  slot.vt = VT_DISPATCH | VT_BYREF;
  // The slot points to a plain pointer for which no reference was counted, so the final count of 1
  // is the DispatchRef's alone.
  slot.ppdispVal = &held;
  AssignObjectFromValue(reference, slot, IID_IDispatch);
  EXPECT_EQ(reference.Get(), &object);
  EXPECT_EQ(object.References(), 1u);
  EXPECT_EQ(previous.References(), 0u);
}

TEST_F(AssignObjectTest, SlotWithoutObjectEmptiesReferenceWithoutCalls) {
  VARIANT empty = EmptySlot();
  VARIANT nullDispatch = EmptySlot();
  nullDispatch.vt = VT_DISPATCH;
  VARIANT number = EmptySlot();
  StoreNumber(number, 1);
  for (const VARIANT* slot : {&empty, &nullDispatch, &number}) {
    AssignObjectFromValue(reference, *slot, IID_IDispatch);
    EXPECT_EQ(HoldsObject(reference), 0);
  }
  EXPECT_EQ(previous.References(), 0u);
  // One of the two releases is the one in SetUp. The second and third assignments find the
  // reference already empty and add none.
  EXPECT_EQ(previous.ReleaseCount(), 2) << "the old object is released once, by the first assignment";
  EXPECT_EQ(object.QueryInterfaceCount(), 0);
}

TEST_F(AssignObjectTest, ObjectWithoutTheInterfaceLeavesReferenceEmpty) {
  server.RefuseDispatch("object");
  VARIANT slot = EmptySlot();
  slot.vt = VT_UNKNOWN;
  slot.punkVal = &object;
  object.AddRef();
  AssignObjectFromValue(reference, slot, IID_IDispatch);
  EXPECT_EQ(HoldsObject(reference), 0);
  EXPECT_EQ(object.QueryInterfaceCount(), 1);
  EXPECT_EQ(object.References(), 1u) << "only the slot's own reference remains";
  EXPECT_EQ(previous.References(), 0u);
}

TEST(HoldsObjectTest, TrueIsAllBitsSet) {
  RecordingServer server;
  DispatchRef reference;
  EXPECT_EQ(HoldsObject(reference), 0);
  VARIANT slot = EmptySlot();
  slot.vt = VT_DISPATCH;
  // No AddRef is made for the slot and it is not cleared, so the DispatchRef holds the only
  // counted reference and ReleaseHeld balances it.
  slot.pdispVal = &server.CreateObject("object");
  AssignObjectFromValue(reference, slot, IID_IDispatch);
  EXPECT_EQ(HoldsObject(reference), -1);
  reference.ReleaseHeld();
  EXPECT_EQ(HoldsObject(reference), 0);
}

}  // namespace

}  // namespace automation
