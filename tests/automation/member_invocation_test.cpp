#include "automation/member_invocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "automation/variant_slot.h"
#include "heap_usage.h"
#include "quiet_dispatch.h"
#include "recording_dispatch.h"

namespace automation {

namespace {

using recording::BytesOf;
using recording::HeapBlocksHandedOut;
using recording::HeapBlocksInUse;
using recording::HeapIsCounted;
using recording::InvokeRecord;
using recording::RecordingDispatch;
using recording::RecordingServer;
using recording::Reply;
using recording::TextOf;

constexpr DISPID kItem = 0xAA;
constexpr DISPID kCells = 0xEE;
constexpr DISPID kSaveAs = 0x11C;

VARIANT Number(double value) {
  VARIANT slot;
  std::memset(&slot, 0, sizeof slot);
  StoreNumber(slot, value);
  return slot;
}

VARIANT Text(const char16_t* text) {
  VARIANT slot;
  std::memset(&slot, 0, sizeof slot);
  slot.vt = VT_BSTR;
  slot.bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(text));
  return slot;
}

struct MemberInvocationTest : ::testing::Test {
  RecordingServer server;
  RecordingDispatch& target = server.CreateObject("target");
  ErrorState errors;

  void SetUp() override { target.AddRef(); }

  const InvokeRecord& OnlyCall() {
    EXPECT_EQ(server.Calls().size(), 1u);
    return server.Calls().back();
  }

  // What every call hands over besides its arguments.
  static void ExpectFixedParts(const InvokeRecord& call) {
    EXPECT_TRUE(IsEqualIID(call.interfaceId, IID_NULL));
    EXPECT_EQ(call.locale, 0x800u);
    EXPECT_TRUE(call.exceptionGiven);
    EXPECT_TRUE(call.exceptionZeroFilled);
    EXPECT_TRUE(call.argumentErrorGiven);
    EXPECT_EQ(call.argumentErrorOnEntry, 0u);
  }
};

TEST_F(MemberInvocationTest, ItemPutPassesValueFirstThenColumnThenRow) {
  VARIANT row = Number(3), column = Number(5), label = Text(u"Cell E3");
  auto rowBytes = BytesOf(row), columnBytes = BytesOf(column), labelBytes = BytesOf(label);
  MemberArgument arguments[] = {{0, row}, {0, column}};
  InvokeMember(&target, kItem, DISPATCH_PROPERTYPUT, arguments, 2, &label, errors);

  const InvokeRecord& call = OnlyCall();
  ExpectFixedParts(call);
  EXPECT_EQ(call.member, kItem);
  EXPECT_EQ(call.kind, DISPATCH_PROPERTYPUT);
  ASSERT_EQ(call.cArgs, 3u);
  EXPECT_EQ(call.arguments[0].bytes, labelBytes);
  EXPECT_EQ(call.arguments[0].text, u"Cell E3");
  EXPECT_EQ(call.arguments[1].bytes, columnBytes);
  EXPECT_EQ(call.arguments[1].Number(), 5.0);
  EXPECT_EQ(call.arguments[2].bytes, rowBytes);
  EXPECT_EQ(call.arguments[2].Number(), 3.0);
  EXPECT_EQ(call.cNamedArgs, 1u);
  EXPECT_EQ(call.namedIds, std::vector<DISPID>{DISPID_PROPERTYPUT});
  EXPECT_EQ(call.result, nullptr);
  EXPECT_EQ(errors.Count(), 0);
  // The caller's values are untouched and still its own.
  EXPECT_EQ(BytesOf(row), rowBytes);
  EXPECT_EQ(BytesOf(column), columnBytes);
  EXPECT_EQ(BytesOf(label), labelBytes);
  EXPECT_EQ(TextOf(label.bstrVal), u"Cell E3");
  ClearValue(label);
}

TEST_F(MemberInvocationTest, LayoutOfEachCallShape) {
  VARIANT value = Number(1), fileName = Text(u"Test.xls"), result = Number(0);
  auto valueBytes = BytesOf(value), fileNameBytes = BytesOf(fileName);
  MemberArgument saveAsArguments[] = {{0, fileName}};
  struct Case {
    const char* name;
    WORD kind;
    const MemberArgument* arguments;
    uint32_t argumentCount;
    VARIANT* valueOrResult;
    UINT cArgs;
    std::vector<DISPID> namedIds;
    bool resultGiven;
  };
  const Case cases[] = {
      {"put without arguments", DISPATCH_PROPERTYPUT, nullptr, 0, &value, 1, {DISPID_PROPERTYPUT}, false},
      {"method without arguments or result", DISPATCH_METHOD, nullptr, 0, nullptr, 0, {}, false},
      {"method with one argument", DISPATCH_METHOD, saveAsArguments, 1, nullptr, 1, {}, false},
      {"method with a result", DISPATCH_METHOD, nullptr, 0, &result, 0, {}, true},
      {"get with a result", DISPATCH_PROPERTYGET, nullptr, 0, &result, 0, {}, true},
      {"method or get (3) is no put", DISPATCH_METHOD | DISPATCH_PROPERTYGET, nullptr, 0, &result, 0, {}, true},
      {"putref is a put", DISPATCH_PROPERTYPUTREF, nullptr, 0, &value, 1, {DISPID_PROPERTYPUT}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t index = server.Calls().size();
    InvokeMember(&target, 0x119, c.kind, c.arguments, c.argumentCount, c.valueOrResult, errors);
    ASSERT_EQ(server.Calls().size(), index + 1);
    const InvokeRecord& call = server.Calls()[index];
    ExpectFixedParts(call);
    EXPECT_EQ(call.kind, c.kind);
    EXPECT_EQ(call.cArgs, c.cArgs);
    EXPECT_EQ(call.cNamedArgs, c.namedIds.size());
    EXPECT_EQ(call.namedIds, c.namedIds);
    EXPECT_EQ(call.result, c.resultGiven ? &result : nullptr);
    if (c.valueOrResult == &value) {
      EXPECT_EQ(call.arguments[0].bytes, BytesOf(value));
    }
    if (c.arguments == saveAsArguments) {
      EXPECT_EQ(call.arguments[0].text, u"Test.xls");
    }
    EXPECT_EQ(BytesOf(value), valueBytes);
    EXPECT_EQ(BytesOf(fileName), fileNameBytes);
  }
  EXPECT_EQ(errors.Count(), 0);
  ClearValue(fileName);
}

TEST_F(MemberInvocationTest, PutGetsNoResultPointerEvenWhenCallerHasASlot) {
  // A put's slot is its value; the server never receives a result pointer.
  VARIANT value = Number(1);
  InvokeMember(&target, 0x22E, DISPATCH_PROPERTYPUT, nullptr, 0, &value, errors);
  EXPECT_EQ(OnlyCall().result, nullptr);
}

TEST_F(MemberInvocationTest, CallerResultIsHandedOverUncleared) {
  VARIANT result = Text(u"left over");
  auto bytes = BytesOf(result);
  InvokeMember(&target, 0xB5, DISPATCH_METHOD, nullptr, 0, &result, errors);
  const InvokeRecord& call = OnlyCall();
  EXPECT_EQ(call.result, &result);
  EXPECT_EQ(call.resultOnEntry, bytes);
  ClearValue(result);
}

TEST_F(MemberInvocationTest, NamedArgumentsAreTheTrailingNonZeroIds) {
  VARIANT a = Number(1), b = Number(2), c = Number(3);
  struct Case {
    DISPID ids[3];
    WORD kind;
    std::vector<DISPID> namedIds;
  };
  const Case cases[] = {
      {{0, 7, 9}, DISPATCH_METHOD, {9, 7}},
      {{7, 0, 9}, DISPATCH_METHOD, {9}},
      {{7, 9, 0}, DISPATCH_METHOD, {}},
      {{4, 7, 9}, DISPATCH_METHOD, {9, 7, 4}},
      {{0, 7, 9}, DISPATCH_PROPERTYPUT, {DISPID_PROPERTYPUT, 9, 7}},
      {{7, 0, 9}, DISPATCH_PROPERTYPUT, {DISPID_PROPERTYPUT, 9}},
  };
  VARIANT value = Number(4);
  const auto before = {BytesOf(a), BytesOf(b), BytesOf(c), BytesOf(value)};
  for (const Case& k : cases) {
    MemberArgument arguments[] = {{k.ids[0], a}, {k.ids[1], b}, {k.ids[2], c}};
    size_t index = server.Calls().size();
    InvokeMember(&target, 1, k.kind, arguments, 3, &value, errors);
    const InvokeRecord& call = server.Calls().at(index);
    EXPECT_EQ(call.namedIds, k.namedIds) << k.ids[0] << "," << k.ids[1] << "," << k.ids[2];
    EXPECT_EQ(call.cNamedArgs, k.namedIds.size());
    // Named or not, the arguments stay in reverse source order.
    UINT first = k.kind == DISPATCH_PROPERTYPUT ? 1 : 0;
    EXPECT_EQ(call.arguments.at(first).Number(), 3.0);
    EXPECT_EQ(call.arguments.at(first + 2).Number(), 1.0);
    const auto after = {BytesOf(a), BytesOf(b), BytesOf(c), BytesOf(value)};
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << "a caller's VARIANT changed";
  }
}

TEST_F(MemberInvocationTest, ThirtyTwoArgumentsPassAndThirtyThreeAreRefused) {
  std::vector<VARIANT> values;
  for (int i = 0; i < 33; ++i) values.push_back(Number(i + 1));
  std::vector<MemberArgument> arguments;
  for (const VARIANT& v : values) arguments.push_back({0, v});
  VARIANT value = Number(100);

  InvokeMember(&target, 1, DISPATCH_PROPERTYPUT, arguments.data(), 32, &value, errors);
  ASSERT_EQ(server.Calls().size(), 1u);
  const InvokeRecord& call = server.Calls()[0];
  ASSERT_EQ(call.cArgs, 33u);
  EXPECT_EQ(call.arguments[0].Number(), 100.0);
  EXPECT_EQ(call.arguments[1].Number(), 32.0);
  EXPECT_EQ(call.arguments[32].Number(), 1.0);
  EXPECT_EQ(errors.Count(), 0);

  InvokeMember(&target, 1, DISPATCH_METHOD, arguments.data(), 33, nullptr, errors);
  EXPECT_EQ(GetMemberObject(&target, 1, DISPATCH_PROPERTYGET, arguments.data(), 33, errors), nullptr);
  EXPECT_EQ(server.Calls().size(), 1u) << "no call may be made with more than 32 arguments";
  EXPECT_EQ(errors.Count(), 2);
  EXPECT_EQ(errors.Last(), kErrorFailedCall);
}

TEST_F(MemberInvocationTest, OnlyNegativeResultsAreFailures) {
  struct Case {
    HRESULT result;
    int errorsRecorded;
  };
  const Case cases[] = {{S_OK, 0}, {S_FALSE, 0}, {0x00020001, 0}, {E_FAIL, 1}, {DISP_E_EXCEPTION, 1},
                        {DISP_E_BADPARAMCOUNT, 1}};
  VARIANT row = Number(1), label = Text(u"Cell A1");
  auto rowBytes = BytesOf(row), labelBytes = BytesOf(label);
  MemberArgument arguments[] = {{0, row}};
  for (const Case& c : cases) {
    server.Respond("target", kItem, Reply::Failing(c.result));
    ErrorState callErrors;
    InvokeMember(&target, kItem, DISPATCH_PROPERTYPUT, arguments, 1, &label, callErrors);
    EXPECT_EQ(callErrors.Count(), c.errorsRecorded) << std::hex << c.result;
    if (c.errorsRecorded != 0) {
      EXPECT_EQ(callErrors.Last(), kErrorFailedCall);
    }
    EXPECT_EQ(BytesOf(row), rowBytes);
    EXPECT_EQ(BytesOf(label), labelBytes);
  }
  EXPECT_EQ(target.References(), 1u);
  ClearValue(label);
}

TEST_F(MemberInvocationTest, ExceptionTextsTheServerLeavesAreReleased) {
  // Calls without arguments, which the server records without allocating.
  server.Respond("target", kSaveAs, Reply::Exception());
  server.Respond("target", kCells, Reply::Exception());
  long before = HeapBlocksInUse();
  InvokeMember(&target, kSaveAs, DISPATCH_METHOD, nullptr, 0, nullptr, errors);
  EXPECT_EQ(GetMemberObject(&target, kCells, DISPATCH_PROPERTYGET, nullptr, 0, errors), nullptr);
  EXPECT_EQ(server.Calls().size(), 2u);
  EXPECT_EQ(errors.Count(), 2);
  EXPECT_EQ(errors.Last(), kErrorFailedCall);
  EXPECT_EQ(HeapBlocksInUse(), before) << "the texts of EXCEPINFO were left behind";
}

TEST_F(MemberInvocationTest, PutWithoutAValueIsRefusedWithoutACall) {
  VARIANT row = Number(1);
  MemberArgument arguments[] = {{0, row}};
  for (WORD kind : {WORD{DISPATCH_PROPERTYPUT}, WORD{DISPATCH_PROPERTYPUTREF}})
    InvokeMember(&target, kItem, kind, arguments, 1, nullptr, errors);
  EXPECT_TRUE(server.Calls().empty());
  EXPECT_EQ(errors.Count(), 2);
  EXPECT_EQ(errors.Last(), kErrorFailedCall);
}

TEST_F(MemberInvocationTest, NullTargetRecordsFailureAndCallsNothing) {
  VARIANT value = Number(1);
  InvokeMember(nullptr, 0x22E, DISPATCH_PROPERTYPUT, nullptr, 0, &value, errors);
  EXPECT_EQ(errors.Last(), kErrorFailedCall);
  EXPECT_EQ(GetMemberObject(nullptr, kCells, DISPATCH_PROPERTYGET, nullptr, 0, errors), nullptr);
  EXPECT_EQ(errors.Count(), 2);
  ReleaseMemberObject(nullptr);
  EXPECT_TRUE(server.Calls().empty());
}

TEST_F(MemberInvocationTest, ChainGivesIntermediateOneReferenceForOneCall) {
  server.Respond("target", kCells, Reply::NewObject("cells"));
  VARIANT row = Number(1), column = Number(2), label = Text(u"Cell B1");
  MemberArgument arguments[] = {{0, row}, {0, column}};

  IDispatch* cells = GetMemberObject(&target, kCells, DISPATCH_PROPERTYGET, nullptr, 0, errors);
  ASSERT_NE(cells, nullptr);
  RecordingDispatch& recorded = *server.ObjectsOfKind("cells").at(0);
  EXPECT_EQ(cells, static_cast<IDispatch*>(&recorded));
  EXPECT_EQ(recorded.References(), 1u);
  InvokeMember(cells, kItem, DISPATCH_PROPERTYPUT, arguments, 2, &label, errors);
  ReleaseMemberObject(cells);

  EXPECT_EQ(recorded.References(), 0u);
  EXPECT_EQ(recorded.ReleaseCount(), 1);
  EXPECT_EQ(target.References(), 1u);
  EXPECT_EQ(errors.Count(), 0);
  ASSERT_EQ(server.Calls().size(), 2u);
  const InvokeRecord& get = server.Calls()[0];
  ExpectFixedParts(get);
  EXPECT_EQ(get.kind, DISPATCH_PROPERTYGET);
  EXPECT_EQ(get.cArgs, 0u);
  EXPECT_NE(get.result, nullptr);
  EXPECT_EQ(get.resultOnEntry, BytesOf(VARIANT{})) << "the result slot starts zero-filled";
  EXPECT_EQ(server.Calls()[1].objectId, recorded.Id());
  EXPECT_EQ(target.GetIDsOfNamesCount() + recorded.GetIDsOfNamesCount(), 0);
  ClearValue(label);
}

TEST_F(MemberInvocationTest, TextIntermediateIsReleasedAndTheChainFailsTwice) {
  VARIANT text = Text(u"not an object");
  server.Respond("target", kCells, Reply::Value(text));
  ClearValue(text);
  VARIANT value = Number(1);
  long before = HeapBlocksInUse();

  IDispatch* cells = GetMemberObject(&target, kCells, DISPATCH_PROPERTYGET, nullptr, 0, errors);
  EXPECT_EQ(cells, nullptr);
  EXPECT_EQ(errors.Count(), 1);
  InvokeMember(cells, kItem, DISPATCH_PROPERTYPUT, nullptr, 0, &value, errors);
  ReleaseMemberObject(cells);

  EXPECT_EQ(errors.Count(), 2);
  EXPECT_EQ(errors.Last(), kErrorFailedCall);
  EXPECT_EQ(server.Calls().size(), 1u);
  EXPECT_EQ(HeapBlocksInUse(), before) << "the string the member gave was not released";
  EXPECT_EQ(target.References(), 1u);
}

TEST_F(MemberInvocationTest, NullObjectIntermediateIsNoError) {
  VARIANT nothing;
  std::memset(&nothing, 0, sizeof nothing);
  nothing.vt = VT_DISPATCH;
  server.Respond("target", kCells, Reply::Value(nothing));
  EXPECT_EQ(GetMemberObject(&target, kCells, DISPATCH_PROPERTYGET, nullptr, 0, errors), nullptr);
  EXPECT_EQ(errors.Count(), 0);
}

TEST_F(MemberInvocationTest, FailingGetGivesNull) {
  server.Respond("target", kCells, Reply::Failing(DISP_E_MEMBERNOTFOUND));
  EXPECT_EQ(GetMemberObject(&target, kCells, DISPATCH_PROPERTYGET, nullptr, 0, errors), nullptr);
  EXPECT_EQ(errors.Last(), kErrorFailedCall);
  EXPECT_EQ(server.ObjectsOfKind("cells").size(), 0u);
}

TEST_F(MemberInvocationTest, GetPassesItsArgumentsLikeInvokeMember) {
  server.Respond("target", kCells, Reply::NewObject("range"));
  VARIANT first = Number(1), second = Text(u"B");
  auto firstBytes = BytesOf(first), secondBytes = BytesOf(second);
  MemberArgument arguments[] = {{0, first}, {5, second}};
  IDispatch* range = GetMemberObject(&target, kCells, DISPATCH_METHOD, arguments, 2, errors);
  ReleaseMemberObject(range);
  const InvokeRecord& call = OnlyCall();
  EXPECT_EQ(call.kind, DISPATCH_METHOD);
  ASSERT_EQ(call.cArgs, 2u);
  EXPECT_EQ(call.arguments[0].bytes, secondBytes);
  EXPECT_EQ(call.arguments[1].bytes, firstBytes);
  EXPECT_EQ(call.namedIds, std::vector<DISPID>{5});
  EXPECT_EQ(BytesOf(first), firstBytes);
  EXPECT_EQ(BytesOf(second), secondBytes);
  ClearValue(second);
}

// An object that notes how many heap blocks had been handed out when its
// Invoke began and when it ended, so that what the caller allocated can be
// told from what the callee did. A get gives the object itself.
struct AllocationWatch final : recording::QuietDispatch {
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD kind, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                   UINT*) override {
    atEntry = HeapBlocksHandedOut();
    if (result != nullptr && kind == DISPATCH_PROPERTYGET) {
      result->vt = VT_DISPATCH;
      result->pdispVal = this;
    }
    atExit = HeapBlocksHandedOut();
    return S_OK;
  }
  long atEntry = 0;
  long atExit = 0;
};

TEST(MemberInvocationHeapTest, CallsAllocateNothing) {
  if (!HeapIsCounted()) GTEST_SKIP() << "the heap is not counted here";
  AllocationWatch object;
  std::vector<VARIANT> values;
  for (int i = 0; i < 32; ++i) values.push_back(Number(i + 1));
  // The last one named, so that the named DISPIDs are laid out too.
  std::vector<MemberArgument> arguments;
  for (size_t i = 0; i < values.size(); ++i) arguments.push_back({i + 1 == values.size() ? 5 : 0, values[i]});
  VARIANT label = Text(u"Cell B7"), result = Number(0);
  ErrorState errors;
  struct Case {
    const char* name;
    WORD kind;
    uint32_t argumentCount;
    VARIANT* valueOrResult;
  };
  const Case cases[] = {
      {"Item put", DISPATCH_PROPERTYPUT, 2, &label},
      {"put of 32 arguments", DISPATCH_PROPERTYPUT, 32, &label},
      {"method with a result", DISPATCH_METHOD, 32, &result},
      {"get of an object", DISPATCH_PROPERTYGET, 0, nullptr},
  };
  for (const Case& c : cases) {
    long before = HeapBlocksHandedOut();
    if (c.kind == DISPATCH_PROPERTYGET)
      EXPECT_EQ(GetMemberObject(&object, kCells, c.kind, arguments.data(), c.argumentCount, errors), &object);
    else
      InvokeMember(&object, kItem, c.kind, arguments.data(), c.argumentCount, c.valueOrResult, errors);
    long after = HeapBlocksHandedOut();
    EXPECT_EQ((object.atEntry - before) + (after - object.atExit), 0) << c.name;
  }
  EXPECT_EQ(errors.Count(), 0);
  ClearValue(label);
}

}  // namespace

}  // namespace automation
