// WinMain against the recording server: the whole conversation, call by
// call, and the paths where a step fails.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/win_main.h"
#include "heap_usage.h"
#include "numtext/random_generator.h"
#include "quiet_dispatch.h"
#include "recorded_excel.h"
#include "recording_dispatch.h"

namespace app_test {
namespace {

using recording::BytesOf;
using recording::Event;
using recording::InvokeRecord;
using recording::RecordingDispatch;
using recording::Reply;

// WinMain as start-up calls it, the generator in its start state.
int RunWinMain() {
  HeldToProcessEnd held;
  numtext::ResetRandomGenerator();
  return WinMain(nullptr, nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT);
}

// One call of the sequence as the table gives it.
struct ExpectedCall {
  std::string objectKind;
  DISPID member;
  WORD kind;
  UINT cArgs;
  std::vector<DISPID> namedIds;
  bool resultGiven;
};

std::vector<ExpectedCall> ExpectedConversation(const std::string& sheetKind = "worksheet") {
  const std::vector<DISPID> put = {DISPID_PROPERTYPUT};
  std::vector<ExpectedCall> calls = {
      {"application", kVisible, DISPATCH_PROPERTYPUT, 1, put, false},
      {"application", kWorkbooks, DISPATCH_PROPERTYGET, 0, {}, true},
      {"workbooks", kAdd, DISPATCH_METHOD, 0, {}, true},
      {"workbook", kWorksheets, DISPATCH_PROPERTYGET, 0, {}, true},
      {"worksheets", kAdd, DISPATCH_METHOD, 0, {}, true},
  };
  for (int cell = 0; cell < 350; ++cell) {
    calls.push_back({sheetKind, kCells, DISPATCH_PROPERTYGET, 0, {}, true});
    calls.push_back({"cells", kItem, DISPATCH_PROPERTYPUT, 3, put, false});
  }
  calls.push_back({sheetKind, kPrintPreview, DISPATCH_METHOD, 0, {}, false});
  calls.push_back({sheetKind, kSaveAs, DISPATCH_METHOD, 1, {}, false});
  calls.push_back({"application", kActiveWindow, DISPATCH_PROPERTYGET, 0, {}, true});
  calls.push_back({"window", kClose, DISPATCH_METHOD, 0, {}, false});
  calls.push_back({"application", kQuit, DISPATCH_METHOD, 0, {}, false});
  return calls;
}

std::array<unsigned char, sizeof(VARIANT)> NumberBytes(double number) {
  VARIANT value;
  std::memset(&value, 0, sizeof value);
  value.vt = VT_R8;
  value.dblVal = number;
  return BytesOf(value);
}

void ExpectConversation(const std::vector<InvokeRecord>& calls, const std::vector<ExpectedCall>& expected) {
  ASSERT_EQ(calls.size(), expected.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    const InvokeRecord& call = calls[i];
    const ExpectedCall& want = expected[i];
    SCOPED_TRACE("call " + std::to_string(i + 1));
    EXPECT_EQ(call.objectKind, want.objectKind);
    EXPECT_EQ(call.member, want.member);
    EXPECT_EQ(call.kind, want.kind);
    EXPECT_EQ(call.cArgs, want.cArgs);
    EXPECT_EQ(call.cNamedArgs, want.namedIds.size());
    EXPECT_EQ(call.namedIds, want.namedIds);
    EXPECT_EQ(call.result != nullptr, want.resultGiven);
    EXPECT_TRUE(IsEqualIID(call.interfaceId, IID_NULL));
    EXPECT_EQ(call.locale, 0x800u);
    EXPECT_TRUE(call.exceptionZeroFilled);
  }
}

// The value of each Item put, in the order written: (row, column, value).
struct CellWrite {
  double row;
  double column;
  recording::ReceivedArgument value;
};

std::vector<CellWrite> CellWrites(const std::vector<InvokeRecord>& calls) {
  std::vector<CellWrite> writes;
  for (const InvokeRecord& call : calls) {
    if (call.member != kItem || call.arguments.size() != 3) continue;
    EXPECT_EQ(call.arguments[2].bytes, NumberBytes(call.arguments[2].Number())) << "row index is not a plain VT_R8";
    EXPECT_EQ(call.arguments[1].bytes, NumberBytes(call.arguments[1].Number())) << "column index is not a plain VT_R8";
    const recording::ReceivedArgument& value = call.arguments[0];
    if (value.type == VT_BSTR) {
      // vt and the three reserved words; the data is the string, checked by its text.
      const unsigned char header[8] = {VT_BSTR, 0, 0, 0, 0, 0, 0, 0};
      EXPECT_EQ(std::memcmp(value.bytes.data(), header, sizeof header), 0) << "value is not a plain VT_BSTR";
    } else {
      EXPECT_EQ(value.bytes, NumberBytes(value.Number())) << "value is not a plain VT_R8";
    }
    writes.push_back({call.arguments[2].Number(), call.arguments[1].Number(), value});
  }
  return writes;
}

// The references left at the end: none on an intermediate, which was
// released exactly once, and the given count on every object of each other
// kind.
void ExpectReferencesAtEnd(recording::RecordingServer& server, const std::map<std::string, ULONG>& held) {
  for (size_t i = 0; i < server.ObjectCount(); ++i) {
    RecordingDispatch& object = server.Object(static_cast<int>(i) + 1);
    SCOPED_TRACE(object.Kind() + " " + std::to_string(object.Id()));
    if (IsIntermediateKind(object.Kind())) {
      EXPECT_EQ(object.References(), 0u);
      EXPECT_EQ(object.ReleaseCount(), 1);
    } else {
      ASSERT_EQ(held.count(object.Kind()), 1u) << "an object of a kind the sequence does not hold";
      EXPECT_EQ(object.References(), held.at(object.Kind()));
    }
  }
}

// Column 7 texts: "$", a minus for a negative amount, the digits, ".00".
const std::regex kAmountPattern(R"(\$-?(0|[1-9][0-9]{0,2})\.00)");

TEST(ConversationTest, EveryCallInTheOrderOfTheSequence) {
  RecordedExcel excel;
  excel.RegisterClassObject();
  EXPECT_EQ(RunWinMain(), 0);
  ExpectConversation(excel.server.Calls(), ExpectedConversation());

  const std::vector<InvokeRecord>& calls = excel.server.Calls();
  ASSERT_EQ(calls.size(), 710u);
  EXPECT_EQ(calls[0].arguments[0].bytes, NumberBytes(1.0)) << "Visible is the double 1.0";
  EXPECT_EQ(calls[706].arguments[0].type, VT_BSTR);
  EXPECT_EQ(calls[706].arguments[0].text, u"Test.xls");
  for (size_t i = 0; i < excel.server.ObjectCount(); ++i)
    EXPECT_EQ(excel.server.Object(static_cast<int>(i) + 1).GetIDsOfNamesCount(), 0);
  // The three references and the result holder are still held at the end.
  ExpectReferencesAtEnd(excel.server, {{"application", 1}, {"workbook", 2}, {"worksheet", 2}});
}

TEST(ConversationTest, CellValuesFollowTheirRules) {
  RecordedExcel excel;
  excel.RegisterClassObject();
  RunWinMain();
  std::vector<CellWrite> writes = CellWrites(excel.server.Calls());
  ASSERT_EQ(writes.size(), 350u);

  std::vector<std::u16string> amounts;
  for (int row = 1; row <= 50; ++row) {
    for (int column = 1; column <= 7; ++column) {
      const CellWrite& write = writes[static_cast<size_t>((row - 1) * 7 + column - 1)];
      SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column));
      EXPECT_EQ(write.row, row);
      EXPECT_EQ(write.column, column);
      if (column <= 5) {
        std::string label = "Cell " + std::string(1, static_cast<char>('A' + column - 1)) + std::to_string(row);
        EXPECT_EQ(write.value.type, VT_BSTR);
        EXPECT_EQ(write.value.text, recording::Widen(label));
      } else if (column == 6) {
        EXPECT_EQ(write.value.bytes, NumberBytes(11.0 * row / 10.0)) << "not the double nearest 11 r / 10";
      } else {
        ASSERT_EQ(write.value.type, VT_BSTR);
        ASSERT_TRUE(write.value.text.has_value());
        std::string text(write.value.text->begin(), write.value.text->end());
        EXPECT_TRUE(std::regex_match(text, kAmountPattern)) << text;
        amounts.push_back(*write.value.text);
      }
    }
  }
  ASSERT_EQ(amounts.size(), 50u);
  const std::pair<int, std::u16string> known[] = {{1, u"$938.00"},  {2, u"$-597.00"}, {3, u"$39.00"},
                                                  {4, u"$-736.00"}, {5, u"$749.00"},  {6, u"$-951.00"},
                                                  {10, u"$539.00"}, {25, u"$992.00"}, {50, u"$718.00"}};
  for (const auto& [row, text] : known) EXPECT_EQ(amounts[static_cast<size_t>(row - 1)], text) << "row " << row;
}

TEST(ConversationTest, EachIntermediateIsReleasedAfterItsOneCallBeforeTheNextFetch) {
  RecordedExcel excel;
  excel.RegisterClassObject();
  RunWinMain();

  int intermediates = 0;
  for (size_t i = 0; i < excel.server.ObjectCount(); ++i)
    if (IsIntermediateKind(excel.server.Object(static_cast<int>(i) + 1).Kind())) ++intermediates;
  EXPECT_EQ(intermediates, 353);

  // An intermediate receives its call holding the one reference its get gave,
  // and that reference goes before the next call of any object.
  int pending = 0;
  for (const Event& event : excel.server.Events()) {
    if (event.type == Event::Type::kInvoke) {
      ASSERT_EQ(pending, 0) << "call " << event.invokeIndex + 1 << " came before the intermediate was released";
      if (IsIntermediateKind(excel.server.Object(event.objectId).Kind())) {
        EXPECT_EQ(event.referencesAfter, 1u) << "call " << event.invokeIndex + 1;
        pending = event.objectId;
      }
    } else if (event.type == Event::Type::kRelease && event.objectId == pending && event.referencesAfter == 0) {
      pending = 0;
    }
  }
  EXPECT_EQ(pending, 0);
}

// An application that allocates nothing: every member succeeds, and every
// object it gives is itself, without a lifetime.
struct QuietApplication final : recording::QuietDispatch {
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                   UINT*) override {
    if (result != nullptr) {
      result->vt = VT_DISPATCH;
      result->pdispVal = this;
    }
    return S_OK;
  }
};

TEST(ConversationTest, WhatStaysAllocatedIsTheThreeStringsWinMainKeeps) {
  if (!recording::HeapIsCounted()) GTEST_SKIP() << "the heap is not counted here";
  RecordedExcel excel;
  QuietApplication application;
  excel.RegisterRunning(application);
  RunWinMain();  // whatever the platform sets up at a first run is set up now
  long before = recording::HeapBlocksInUse();
  RunWinMain();
  EXPECT_EQ(recording::HeapBlocksInUse() - before, 3) << "only the last label, amount text and file name may stay";
}

TEST(ConversationTest, RunningInstanceIsUsedAndNoneCreated) {
  RecordedExcel excel;
  excel.RegisterClassObject();
  RecordingDispatch& running = excel.server.CreateObject("application");
  excel.RegisterRunning(running);
  ULONG registered = running.References();
  RunWinMain();
  EXPECT_EQ(excel.factory.CreateInstanceCount(), 0);
  ExpectConversation(excel.server.Calls(), ExpectedConversation());
  for (const InvokeRecord& call : excel.server.Calls()) {
    if (call.objectKind == "application") {
      EXPECT_EQ(call.objectId, running.Id());
    }
  }
  // The table's reference and the one the program keeps.
  ExpectReferencesAtEnd(excel.server, {{"application", registered + 1}, {"workbook", 2}, {"worksheet", 2}});
}

TEST(ConversationTest, NoInstanceMeansTwoAttemptsAndNoCall) {
  RecordedExcel excel;
  // A running instance and a new one that both lack IDispatch: each way is
  // tried once and yields nothing.
  excel.server.RefuseDispatch("application");
  RecordingDispatch& running = excel.server.CreateObject("application");
  excel.RegisterRunning(running);
  ULONG registered = running.References();
  excel.RegisterClassObject();

  EXPECT_EQ(RunWinMain(), 0);
  EXPECT_TRUE(excel.server.Calls().empty());
  EXPECT_EQ(running.QueryInterfaceCount(), 1);
  EXPECT_EQ(excel.factory.CreateInstanceCount(), 1);
  EXPECT_EQ(excel.server.ObjectsOfKind("application").size(), 2u);
  EXPECT_EQ(excel.server.ObjectsOfKind("application").at(1)->References(), 0u);
  EXPECT_EQ(running.References(), registered) << "the running instance's IUnknown was not released";
}

TEST(ConversationTest, NothingRegisteredMeansNoCall) {
  RecordedExcel excel(false);
  excel.RegisterClassObject();
  EXPECT_EQ(RunWinMain(), 0);
  EXPECT_TRUE(excel.server.Calls().empty());
  EXPECT_EQ(excel.factory.CreateInstanceCount(), 0);
}

TEST(ConversationTest, FailingWorkbooksAddLeavesOnlyTheWindowCloseAndQuit) {
  RecordedExcel excel;
  excel.RegisterClassObject();
  excel.server.Respond("workbooks", kAdd, Reply::Failing(E_FAIL));
  EXPECT_EQ(RunWinMain(), 0);
  std::vector<ExpectedCall> all = ExpectedConversation();
  std::vector<ExpectedCall> expected(all.begin(), all.begin() + 3);
  expected.insert(expected.end(), all.end() - 3, all.end());
  ExpectConversation(excel.server.Calls(), expected);
  ExpectReferencesAtEnd(excel.server, {{"application", 1}});
}

TEST(ConversationTest, FailingWorksheetsAddSendsTheSheetCallsToTheWorkbook) {
  RecordedExcel excel;
  excel.RegisterClassObject();
  excel.server.Respond("worksheets", kAdd, Reply::Failing(DISP_E_EXCEPTION));
  excel.server.Respond("workbook", kCells, Reply::NewObject("cells"));
  EXPECT_EQ(RunWinMain(), 0);
  ExpectConversation(excel.server.Calls(), ExpectedConversation("workbook"));
  EXPECT_EQ(CellWrites(excel.server.Calls()).size(), 350u);
  // The holder's reference, the workbook's and the worksheet's.
  ExpectReferencesAtEnd(excel.server, {{"application", 1}, {"workbook", 3}});
}

TEST(ConversationTest, FailingCellWritesGoOnWithTheNextCell) {
  RecordedExcel excel;
  excel.RegisterClassObject();
  excel.server.Respond("cells", kItem, Reply::Failing(DISP_E_BADINDEX));
  EXPECT_EQ(RunWinMain(), 0);
  ExpectConversation(excel.server.Calls(), ExpectedConversation());
  ExpectReferencesAtEnd(excel.server, {{"application", 1}, {"workbook", 2}, {"worksheet", 2}});
}

}  // namespace
}  // namespace app_test
