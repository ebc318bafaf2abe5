// The spreadsheet server in its own process, reached as script clients
// reach it: by names, with named and omitted arguments, through default
// members, walking its collections with IEnumVARIANT, and reading their
// type information.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "dispatch_calls.h"
#include "model/spreadsheet_server.h"
#include "remote/cross_process.h"

namespace process_test {
namespace {

using namespace std::chrono_literals;
using namespace spreadsheet_test;  // calls as clients make them, and the DISPIDs

const CLSID kExcel = {0x00024500, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class ServerCallsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(folder_.path() / "runtime");
    setenv("XDG_RUNTIME_DIR", (folder_.path() / "runtime").c_str(), 1);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    server_ = Start({XLFILL_SERVER}, folder_.path());
    ASSERT_NE(server_, 0);
    auto deadline = std::chrono::steady_clock::now() + 10s;
    IUnknown* running = nullptr;
    while (FAILED(GetActiveObject(kExcel, nullptr, &running))) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the server did not register";
      std::this_thread::sleep_for(5ms);
    }
    void* dispatch = nullptr;
    ASSERT_EQ(running->QueryInterface(IID_IDispatch, &dispatch), S_OK);
    running->Release();
    application = ComPtr<IDispatch>::Adopt(static_cast<IDispatch*>(dispatch));
    workbook = MemberObject(MemberObject(application.Get(), kWorkbooks).Get(), kAdd);
    sheet = MemberObject(MemberObject(workbook.Get(), kWorksheets).Get(), kItem, {Value::Integer(1)});
  }

  void TearDown() override {
    sheet.Reset();
    workbook.Reset();
    if (application) Call(application.Get(), kQuit, DISPATCH_METHOD);
    application.Reset();
    CoUninitialize();
    if (server_ != 0 && WaitForExit(server_, 5s) == -1) {
      kill(server_, SIGKILL);
      WaitForExit(server_, 5s);
    }
    unsetenv("XDG_RUNTIME_DIR");
  }

  std::vector<DISPID> IdsOf(IDispatch* target, std::vector<std::u16string> names, HRESULT expected) {
    std::vector<LPOLESTR> pointers;
    for (std::u16string& name : names) pointers.push_back(reinterpret_cast<LPOLESTR>(name.data()));
    std::vector<DISPID> ids(names.size(), 12345);
    EXPECT_EQ(target->GetIDsOfNames(IID_NULL, pointers.data(), static_cast<UINT>(names.size()), 0, ids.data()),
              expected);
    return ids;
  }

  TemporaryFolder folder_;
  pid_t server_ = 0;
  ComPtr<IDispatch> application, workbook, sheet;
};

TEST_F(ServerCallsTest, NamesNamedArgumentsAndDefaultMembersAcross) {
  EXPECT_EQ(IdsOf(workbook.Get(), {u"saveAS", u"fileformat", u"Nope"}, DISP_E_UNKNOWNNAME),
            (std::vector<DISPID>{kSaveAs, 1, DISPID_UNKNOWN}));
  std::vector<DISPID> cells = IdsOf(sheet.Get(), {u"Cells"}, S_OK);
  // ws.Cells(2, "C") = 5, then ws.Cells(2, 3).Value.
  Value five = Value::Number(5);
  EXPECT_EQ(Call(sheet.Get(), cells[0], DISPATCH_PROPERTYPUT, {Value::Integer(2), Value::Text(u"C")}, &five).hr, S_OK);
  Outcome cell = Call(sheet.Get(), kCells, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Value::Integer(2), Value::Integer(3)});
  ASSERT_EQ(cell.result.Raw().vt, VT_DISPATCH);
  EXPECT_EQ(Call(cell.result.Raw().pdispVal, kValue, DISPATCH_PROPERTYGET).result.Raw().dblVal, 5.0);
  // Cells.Item(ColumnIndex:=4, RowIndex:=1) = "named".
  ComPtr<IDispatch> all = MemberObject(sheet.Get(), kCells);
  Value named = Value::Text(u"named"), column = Value::Integer(4), row = Value::Integer(1);
  EXPECT_EQ(RawCall(all.Get(), kItem, DISPATCH_PROPERTYPUT, {named.Raw(), column.Raw(), row.Raw()},
                    {DISPID_PROPERTYPUT, 1, 0})
                .hr,
            S_OK);
  EXPECT_EQ(Call(all.Get(), DISPID_VALUE, DISPATCH_PROPERTYGET, {Value::Integer(1), Value::Text(u"d")}).hr, S_OK);
  ComPtr<IDispatch> d1 = MemberObject(all.Get(), kItem, {Value::Integer(1), Value::Integer(4)});
  EXPECT_EQ(Call(d1.Get(), kValue, DISPATCH_PROPERTYGET).result.TextValue(), u"named");
  // A failure keeps its source, description and the application's code: a
  // workbook that has no file cannot be saved as it closes.
  Outcome refused = Call(workbook.Get(), kClose, DISPATCH_METHOD, {Value::Boolean(true)});
  EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(refused.source, u"Microsoft Excel");
  EXPECT_FALSE(refused.description.empty());
  EXPECT_EQ(refused.scode, static_cast<SCODE>(0x800A03EC));
}

// A range the client got comes back to the server as the server's own range.
TEST_F(ServerCallsTest, RangesGivenBackAcrossAreTheServersOwn) {
  auto range = [&](const char16_t* address) { return Value::Object(MemberObject(sheet.Get(), kRange, {Value::Text(address)})); };
  Outcome spanned = Call(sheet.Get(), kRange, DISPATCH_PROPERTYGET, {range(u"B2"), range(u"C4")});
  ASSERT_EQ(spanned.hr, S_OK);
  EXPECT_EQ(Call(spanned.result.Raw().pdispVal, kAddress, DISPATCH_PROPERTYGET).result.TextValue(), u"$B$2:$C$4");
  constexpr int32_t kR1C1 = -4150;
  Outcome relative = Call(MemberObject(sheet.Get(), kRange, {Value::Text(u"B2")}).Get(), kAddress, DISPATCH_PROPERTYGET,
                          {Value::Boolean(false), Value::Boolean(false), Value::Integer(kR1C1), Value::Missing(), range(u"C3")});
  ASSERT_EQ(relative.hr, S_OK);
  EXPECT_EQ(relative.result.TextValue(), u"R[-1]C[-1]");
  // The server's objects of another kind are still not ranges.
  Outcome refused = Call(sheet.Get(), kRange, DISPATCH_PROPERTYGET, {Value::Object(workbook), Value::Text(u"A1")});
  EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(refused.scode, static_cast<SCODE>(0x800A03EC));
}

IUnknown* IdentityOf(IDispatch* object) {
  void* unknown = nullptr;
  EXPECT_EQ(object->QueryInterface(IID_IUnknown, &unknown), S_OK);
  if (unknown != nullptr) static_cast<IUnknown*>(unknown)->Release();
  return static_cast<IUnknown*>(unknown);
}

// As on Windows, where COM keeps one proxy per object: the same object
// reached twice is the same pointer, so `wb.Application Is xl` holds.
TEST_F(ServerCallsTest, AnObjectReachedAgainIsTheSameObject) {
  struct Case {
    const char* path;
    ComPtr<IDispatch> reached;
  };
  for (const Case& c : {Case{"wb.Application", MemberObject(workbook.Get(), kApplication)},
                        Case{"ws.Application", MemberObject(sheet.Get(), kApplication)}}) {
    SCOPED_TRACE(c.path);
    ASSERT_TRUE(c.reached);
    EXPECT_EQ(IdentityOf(c.reached.Get()), IdentityOf(application.Get()));
  }
  EXPECT_NE(IdentityOf(sheet.Get()), IdentityOf(workbook.Get()));
}

TEST_F(ServerCallsTest, EnumeratorsWalkAcross) {
  Outcome made = Call(MemberObject(workbook.Get(), kWorksheets).Get(), DISPID_NEWENUM,
                      DISPATCH_METHOD | DISPATCH_PROPERTYGET);
  ASSERT_EQ(made.result.Raw().vt, VT_UNKNOWN);
  IEnumVARIANT* raw = nullptr;
  ASSERT_EQ(made.result.Raw().punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&raw)), S_OK);
  ComPtr<IEnumVARIANT> sheets = ComPtr<IEnumVARIANT>::Adopt(raw);
  auto names = [](IEnumVARIANT* walk, ULONG count, HRESULT expected) {
    std::vector<VARIANT> items(count);
    ULONG fetched = 0;
    EXPECT_EQ(walk->Next(count, items.data(), &fetched), expected);
    std::vector<std::u16string> found;
    for (ULONG i = 0; i < fetched; ++i) {
      Value item(items[i]);
      found.push_back(Call(item.Raw().pdispVal, kName, DISPATCH_PROPERTYGET).result.TextValue());
    }
    return found;
  };
  EXPECT_EQ(names(sheets.Get(), 1, S_OK), (std::vector<std::u16string>{u"Sheet1"}));
  IEnumVARIANT* clone = nullptr;
  ASSERT_EQ(sheets->Clone(&clone), S_OK);
  ComPtr<IEnumVARIANT> copy = ComPtr<IEnumVARIANT>::Adopt(clone);
  EXPECT_EQ(names(sheets.Get(), 5, S_FALSE), (std::vector<std::u16string>{u"Sheet2", u"Sheet3"}));
  EXPECT_EQ(names(copy.Get(), 1, S_OK), (std::vector<std::u16string>{u"Sheet2"}));
  EXPECT_EQ(sheets->Reset(), S_OK);
  EXPECT_EQ(sheets->Skip(2), S_OK);
  EXPECT_EQ(sheets->Skip(2), S_FALSE);
  // More cells than one answer across carries come in one Next.
  Outcome cellWalk = Call(MemberObject(sheet.Get(), kCells).Get(), DISPID_NEWENUM, DISPATCH_PROPERTYGET);
  ASSERT_EQ(cellWalk.result.Raw().vt, VT_UNKNOWN);
  ASSERT_EQ(cellWalk.result.Raw().punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&raw)), S_OK);
  ComPtr<IEnumVARIANT> cells = ComPtr<IEnumVARIANT>::Adopt(raw);
  std::vector<VARIANT> items(600);
  ULONG fetched = 0;
  EXPECT_EQ(cells->Next(600, items.data(), &fetched), S_OK);
  EXPECT_EQ(fetched, 600u);
  for (ULONG i = 0; i < fetched; ++i) {
    EXPECT_EQ(items[i].vt, VT_DISPATCH);
    VariantClear(&items[i]);
  }
  // An object that is no enumerator says so.
  EXPECT_EQ(sheet->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&raw)), E_NOINTERFACE);
}

// What a reader of type information sees: the type's name, then each
// function's id, kind, calling convention, result, names and parameters.
std::string Described(ITypeInfo* info) {
  std::ostringstream out;
  BSTR name = nullptr;
  EXPECT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
  out << std::string(name, name + SysStringLen(name)) << "\n";
  SysFreeString(name);
  TYPEATTR* attributes = nullptr;
  EXPECT_EQ(info->GetTypeAttr(&attributes), S_OK);
  WORD count = attributes->cFuncs;
  out << "kind " << attributes->typekind << " functions " << count << "\n";
  info->ReleaseTypeAttr(attributes);
  for (UINT i = 0; i < count; ++i) {
    FUNCDESC* function = nullptr;
    EXPECT_EQ(info->GetFuncDesc(i, &function), S_OK);
    BSTR names[40] = {};
    UINT named = 0;
    EXPECT_EQ(info->GetNames(function->memid, names, 40, &named), S_OK);
    out << std::hex << function->memid << std::dec << " " << function->invkind << " " << function->callconv << " "
        << function->oVft << " " << function->elemdescFunc.tdesc.vt << " (";
    for (UINT k = 0; k < named; ++k) {
      out << std::string(names[k], names[k] + SysStringLen(names[k])) << ",";
      SysFreeString(names[k]);
    }
    out << ")";
    for (SHORT k = 0; k < function->cParams; ++k)
      out << " " << function->lprgelemdescParam[k].tdesc.vt << "/" << function->lprgelemdescParam[k].paramdesc.wParamFlags;
    out << "\n";
    info->ReleaseFuncDesc(function);
  }
  return out.str();
}

ComPtr<ITypeInfo> TypeInfoOf(IDispatch* object) {
  UINT count = 0;
  EXPECT_EQ(object->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ITypeInfo* info = nullptr;
  EXPECT_EQ(object->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info), S_OK);
  return ComPtr<ITypeInfo>::Adopt(info);
}

// The objects of a workbook on its first sheet, as one path reaches them.
struct Reached {
  ComPtr<IDispatch> application, workbooks, workbook, worksheets, sheet, range;
};

Reached Reach(ComPtr<IDispatch> application) {
  Reached reached;
  reached.workbooks = MemberObject(application.Get(), kWorkbooks);
  reached.workbook = MemberObject(reached.workbooks.Get(), kAdd);
  reached.worksheets = MemberObject(reached.workbook.Get(), kWorksheets);
  reached.sheet = MemberObject(reached.worksheets.Get(), kItem, {Value::Integer(1)});
  reached.range = MemberObject(reached.sheet.Get(), kCells, {Value::Integer(1), Value::Integer(1)});
  reached.application = std::move(application);
  return reached;
}

// Each object's type information in the client's process reads as it reads
// in the server's own: names, functions, parameter flags.
TEST_F(ServerCallsTest, TypeInformationCrossesAsTheServerGivesIt) {
  model::SpreadsheetServer local = model::CreateSpreadsheetServer({});
  ASSERT_TRUE(local.classObject);
  void* created = nullptr;
  ASSERT_EQ(local.classObject->CreateInstance(nullptr, IID_IDispatch, &created), S_OK);
  Reached here = Reach(ComPtr<IDispatch>::Adopt(static_cast<IDispatch*>(created)));
  Reached across = Reach(ComPtr<IDispatch>::Share(application.Get()));
  struct Case {
    const char* type;
    IDispatch* here;
    IDispatch* across;
  };
  for (const Case& c : {Case{"Application", here.application.Get(), across.application.Get()},
                        Case{"Workbooks", here.workbooks.Get(), across.workbooks.Get()},
                        Case{"Workbook", here.workbook.Get(), across.workbook.Get()},
                        Case{"Worksheets", here.worksheets.Get(), across.worksheets.Get()},
                        Case{"Worksheet", here.sheet.Get(), across.sheet.Get()},
                        Case{"Range", here.range.Get(), across.range.Get()}}) {
    std::string expected = Described(TypeInfoOf(c.here).Get());
    EXPECT_EQ(expected.substr(0, expected.find('\n')), c.type);
    EXPECT_EQ(Described(TypeInfoOf(c.across).Get()), expected) << c.type;
  }
  // Optional parameters keep their flag (PARAMFLAG_FIN | PARAMFLAG_FOPT):
  // Item(RowIndex, [ColumnIndex]).
  std::string range = Described(TypeInfoOf(across.range.Get()).Get());
  EXPECT_NE(range.find("aa 2 4 "), std::string::npos) << range;
  EXPECT_NE(range.find(" (Item,RowIndex,ColumnIndex,) 12/1 12/17\n"), std::string::npos) << range;
  // Objects of one type share what crossed once.
  ComPtr<IDispatch> other = MemberObject(sheet.Get(), kCells, {Value::Integer(2), Value::Integer(2)});
  EXPECT_EQ(TypeInfoOf(other.Get()).Get(), TypeInfoOf(across.range.Get()).Get());
  Call(here.application.Get(), kQuit, DISPATCH_METHOD);
}

// Names a client asked of one object answer for every object of its type
// without another call: they still answer once the server is gone, while
// names not asked before, and failed lookups, need the server.
TEST_F(ServerCallsTest, NamesAnsweredOnceATypeAsTheServerAnswersThem) {
  struct Lookup {
    std::vector<std::u16string> names;
    HRESULT hr;
  };
  const std::vector<Lookup> asked = {
      {{u"Value"}, S_OK},
      {{u"vALUE"}, S_OK},
      {{u"Item", u"ColumnIndex", u"rowindex"}, S_OK},
      {{u"Item", u"RowIndex", u"Nope"}, DISP_E_UNKNOWNNAME},
      {{u"NoSuchMember"}, DISP_E_UNKNOWNNAME},
  };
  ComPtr<IDispatch> first = MemberObject(sheet.Get(), kCells, {Value::Integer(1), Value::Integer(1)});
  std::vector<std::vector<DISPID>> answers;
  for (const Lookup& lookup : asked) answers.push_back(IdsOf(first.Get(), lookup.names, lookup.hr));
  EXPECT_EQ(answers[0], std::vector<DISPID>{kValue});
  EXPECT_EQ(answers[1], std::vector<DISPID>{kValue});
  EXPECT_EQ(answers[2], (std::vector<DISPID>{kItem, 1, 0}));
  EXPECT_EQ(answers[3], (std::vector<DISPID>{kItem, 0, DISPID_UNKNOWN}));
  EXPECT_EQ(answers[4], std::vector<DISPID>{DISPID_UNKNOWN});
  ComPtr<IDispatch> second = MemberObject(sheet.Get(), kCells, {Value::Integer(2), Value::Integer(2)});
  for (std::size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(IdsOf(second.Get(), asked[i].names, asked[i].hr), answers[i]);

  ComPtr<IDispatch> third = MemberObject(sheet.Get(), kCells, {Value::Integer(3), Value::Integer(3)});
  kill(server_, SIGKILL);
  ASSERT_NE(WaitForExit(server_, 5s), -1);
  server_ = 0;
  application.Reset();
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(IdsOf(third.Get(), asked[i].names, S_OK), answers[i]);
  EXPECT_EQ(IdsOf(third.Get(), {u"VALUE"}, RPC_E_DISCONNECTED), std::vector<DISPID>{12345});
  EXPECT_EQ(IdsOf(third.Get(), asked[3].names, RPC_E_DISCONNECTED), (std::vector<DISPID>{12345, 12345, 12345}));
  // A type's names answer in its own locale only.
  std::u16string value = u"Value";
  LPOLESTR pointer = reinterpret_cast<LPOLESTR>(value.data());
  DISPID id = 0;
  EXPECT_EQ(third->GetIDsOfNames(IID_NULL, &pointer, 1, 0x0407, &id), RPC_E_DISCONNECTED);
}

// The bound of a call counts the server's silence: a preview of many pages
// outlasts many bounds, its server saying meanwhile that it is at work, and
// every page is written.
TEST_F(ServerCallsTest, APreviewOfManyPagesOutlastsManyBoundsOfItsCall) {
  constexpr int kRows = 40000;  // 800 pages of 50 rows: well past a second on a fast machine
  for (int row = 1; row <= kRows; ++row) {
    Value text = Value::Text(u"row " + U16(std::to_string(row)));
    ASSERT_EQ(Call(sheet.Get(), kCells, DISPATCH_PROPERTYPUT, {Value::Integer(row), Value::Integer(1)}, &text).hr,
              S_OK);
  }
  remote::SetCallBound(500ms);
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Call(sheet.Get(), kPrintPreview, DISPATCH_METHOD).hr, S_OK);
  auto took = std::chrono::steady_clock::now() - started;
  remote::SetCallBound(remote::kDefaultCallBound);
  EXPECT_GT(took, 1000ms) << "too short a preview to show anything";
  int pages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
    if (entry.path().extension() == ".png") ++pages;
  EXPECT_EQ(pages, kRows / 50);
  EXPECT_EQ(Call(sheet.Get(), kName, DISPATCH_PROPERTYGET).result.TextValue(), u"Sheet1");
}

}  // namespace
}  // namespace process_test
