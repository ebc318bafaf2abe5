// The conversation trace: one JSON line per Invoke, written as the call
// returns, with deterministic object names and exact argument values.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "commands.h"
#include "server_session.h"

namespace spreadsheet_test {
namespace {

class ConversationTraceTest : public ServerSession {
 protected:
  model::ServerSettings Settings() const override {
    model::ServerSettings settings = ServerSession::Settings();
    settings.traceFile = folder.Path() / "trace.jsonl";
    return settings;
  }

  std::vector<std::string> TraceLines() {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(folder.Path() / "trace.jsonl"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(ConversationTraceTest, EachCallIsOneLineWithItsArgumentsAndResult) {
  auto [workbook, sheet, cells] = AddSheetWithCells();
  double seven = 7;
  Value byReference = Value::Typed(VT_BYREF | VT_R8);
  byReference.Raw().pdblVal = &seven;
  Value text = Value::Text(u"say \"hi\"\\\t\u00E9\U0001F600");
  Call(cells.Get(), kItem, DISPATCH_PROPERTYPUT, {byReference, Value::Number(2.5)}, &text);
  Value single = Value::Typed(VT_R4);
  single.Raw().fltVal = 0.1f;
  Value currency = Value::Typed(VT_CY);
  currency.Raw().cyVal.int64 = -12345;
  // Row 0.1 is row 0, outside the sheet.
  Call(cells.Get(), kItem, DISPATCH_PROPERTYGET, {single, currency});
  Call(cells.Get(), kItem, DISPATCH_PROPERTYGET, {Value::Text(u"one"), Value::Integer(1)});
  Call(cells.Get(), kValue, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
       {Value::Number(-0.0), Value::Boolean(true), Value(), Value::Missing(), Value::Typed(VT_DISPATCH)});
  Call(application.Get(), 0x4242, DISPATCH_PROPERTYGET);
  Call(MemberObject(cells.Get(), kItem, {Value::Integer(2), Value::Integer(28)}).Get(), kValue,
       DISPATCH_PROPERTYGET);

  // Read while the server still runs: each line is on disk as its call returns.
  std::vector<std::string> lines = TraceLines();
  std::vector<std::string> expected = {
      R"({"object":"Application","dispid":572,"kind":"get","args":[],"named":[],"hresult":"00000000"})",
      R"({"object":"Workbooks","dispid":181,"kind":"method","args":[],"named":[],"hresult":"00000000"})",
      R"({"object":"Workbook Book1","dispid":494,"kind":"get","args":[],"named":[],"hresult":"00000000"})",
      R"({"object":"Worksheets Book1","dispid":170,"kind":"get","args":[{"type":"VT_I4","value":1}],"named":[],"hresult":"00000000"})",
      R"({"object":"Worksheet Sheet1","dispid":238,"kind":"get","args":[],"named":[],"hresult":"00000000"})",
      R"({"object":"Range Sheet1","dispid":170,"kind":"put","args":[{"type":"VT_BSTR","value":"say \"hi\"\\\u0009\u00E9\uD83D\uDE00"},{"type":"VT_R8","value":2.5},{"type":"VT_BYREF|VT_R8","value":7}],"named":[-3],"hresult":"00000000"})",
      R"({"object":"Range Sheet1","dispid":170,"kind":"get","args":[{"type":"VT_CY","value":-1.2345},{"type":"VT_R4","value":0.1}],"named":[],"hresult":"8002000B","argErr":1})",
      R"({"object":"Range Sheet1","dispid":170,"kind":"get","args":[{"type":"VT_I4","value":1},{"type":"VT_BSTR","value":"one"}],"named":[],"hresult":"80020005","argErr":1})",
      R"({"object":"Range Sheet1","dispid":6,"kind":"method|get","args":[{"type":"VT_DISPATCH","value":null},{"type":"VT_ERROR","value":"80020004"},{"type":"VT_EMPTY"},{"type":"VT_BOOL","value":true},{"type":"VT_R8","value":-0}],"named":[],"hresult":"8002000E"})",
      R"({"object":"Application","dispid":16962,"kind":"get","args":[],"named":[],"hresult":"80020003"})",
      R"({"object":"Range Sheet1","dispid":170,"kind":"get","args":[{"type":"VT_I4","value":28},{"type":"VT_I4","value":2}],"named":[],"hresult":"00000000"})",
      R"({"object":"Range Sheet1!AB2","dispid":6,"kind":"get","args":[],"named":[],"hresult":"00000000"})",
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(ConversationTraceTest, ACallOnAClosedWorkbookKeepsItsLastName) {
  ComPtr<IDispatch> workbook = AddWorkbook();
  ASSERT_EQ(Call(workbook.Get(), kClose, DISPATCH_METHOD).hr, S_OK);
  EXPECT_EQ(Call(workbook.Get(), kName, DISPATCH_PROPERTYGET).hr, DISP_E_EXCEPTION);
  std::vector<std::string> lines = TraceLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3],
            R"({"object":"Workbook Book1","dispid":110,"kind":"get","args":[],"named":[],"hresult":"80020009"})");
}

// A reference to a variant that refers to itself: the call is refused, and
// its line shows the chain once instead of following it for ever.
TEST_F(ConversationTraceTest, AVariantThatRefersToItselfIsTracedOneLevelDeep) {
  VARIANT loop = ByReference(VT_VARIANT, nullptr);
  loop.pvarVal = &loop;
  Outcome refused = RawCall(application.Get(), kVisible, DISPATCH_PROPERTYPUT, {loop}, {DISPID_PROPERTYPUT});
  EXPECT_EQ(refused.hr, DISP_E_BADVARTYPE);
  std::vector<std::string> lines = TraceLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            R"({"object":"Application","dispid":558,"kind":"put","args":[{"type":"VT_BYREF|VT_VARIANT","value":{"type":"VT_BYREF|VT_VARIANT"}}],"named":[-3],"hresult":"80020008","argErr":0})");
}

// A long text shows its first units and its whole length, so that one
// call cannot make a line of any size; one just short enough stays whole.
TEST_F(ConversationTraceTest, ALongTextIsCutWithItsWholeLength) {
  std::u16string whole(1024, u'a');
  std::u16string longer = whole + u"bb";
  Call(application.Get(), kVisible, DISPATCH_PROPERTYPUT, {Value::Text(whole)});
  Call(application.Get(), kVisible, DISPATCH_PROPERTYPUT, {Value::Text(longer)});
  std::vector<std::string> lines = TraceLines();
  ASSERT_EQ(lines.size(), 2u);
  std::string shown(1024, 'a');
  EXPECT_NE(lines[0].find(R"({"type":"VT_BSTR","value":")" + shown + R"("})"), std::string::npos);
  EXPECT_NE(lines[1].find(R"({"type":"VT_BSTR","value":")" + shown + R"(","fullLength":1026})"), std::string::npos);
  EXPECT_LT(lines[1].size(), lines[0].size() + 32);
}

TEST(ConversationTraceSettings, AnUnwritableTraceFileFailsTheRegistration) {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  TemporaryFolder folder;
  model::ServerSettings settings;
  settings.traceFile = folder.Path() / "no such folder" / "trace.jsonl";
  inproc::InprocRegistration registration = inproc::RegisterSpreadsheetServer(settings);
  EXPECT_TRUE(FAILED(registration.Result()));
  EXPECT_NE(registration.Error().find("trace.jsonl"), std::string::npos);
  CoUninitialize();
}

// A trace file is replaced only when it is this user's own regular file; a
// planted link, a FIFO or a file of another user is refused and left as it
// was.
TEST(ConversationTraceSettings, OnlyTheUsersOwnFileIsReplaced) {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  TemporaryFolder folder;
  const std::filesystem::path target = folder.Path() / "victim.txt";
  const std::string kept = "must survive\n";
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> plant;
    bool accepted;
    bool needsRoot = false;
  } cases[] = {
      {"an old trace of this user's", [&](const auto& trace) { std::ofstream(trace) << "old\n"; }, true},
      {"a link to a file", [&](const auto& trace) { std::filesystem::create_symlink(target, trace); }, false},
      {"a link to nowhere", [&](const auto& trace) { std::filesystem::create_symlink(folder.Path() / "new", trace); },
       false},
      {"a FIFO", [&](const auto& trace) { ASSERT_EQ(mkfifo(trace.c_str(), 0600), 0); }, false},
      {"a file of another user",
       [&](const auto& trace) {
         std::ofstream(trace) << kept;
         ASSERT_EQ(chown(trace.c_str(), 65534, 65534), 0);
       },
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && geteuid() != 0) continue;
    std::ofstream(target) << kept;
    const std::filesystem::path trace = folder.Path() / "trace.jsonl";
    c.plant(trace);
    model::ServerSettings settings;
    settings.workingFolder = folder.Path();
    settings.traceFile = trace;
    inproc::InprocRegistration registration = inproc::RegisterSpreadsheetServer(settings);
    EXPECT_EQ(SUCCEEDED(registration.Result()), c.accepted) << registration.Error();
    registration = {};
    EXPECT_EQ(ReadFile(target), kept);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "new"));
    if (c.accepted) {
      EXPECT_EQ(ReadFile(trace), "");
    } else if (c.needsRoot) {
      EXPECT_EQ(ReadFile(trace), kept);
    }
    std::filesystem::remove(trace);
  }
  CoUninitialize();
}

}  // namespace
}  // namespace spreadsheet_test
