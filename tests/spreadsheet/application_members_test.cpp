// The members of the Application, Workbooks, Workbook, Worksheets and
// Worksheet that scripts use, with the results and errors the application
// gives: the switches a script sets, the active objects, Saved and Close,
// Add and Delete of sheets, End, CurrentRegion and Address.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server_session.h"

namespace spreadsheet_test {
namespace {

// Drives a spreadsheet server through IDispatch, calling its members by DISPID and checking
// HRESULTs, result types, values and exception fields. The fixture turns the session's one Call
// into get, put and method forms, and the tests use these to walk from the application to
// workbooks, sheets and ranges. Within a test the steps share one application, so their order
// matters: a switch that was put, a sheet that was activated or a workbook left open still holds
// for the later expectations. Several tests also count on a fresh start, with three sheets in a
// new workbook and the name Book1 for the first.
constexpr DISPID kScreenUpdating = 0x17E, kInteractive = 0x169, kUserControl = 0x4BA, kEnableEvents = 0x4BC,
                 kSheetsInNewWorkbook = 0x3E1, kVersion = 0x188, kStatusBar = 0x182, kCaption = 0x8B,
                 kDefaultFilePath = 0x40E, kRun = 0x103, kWindows = 0x1AE, kRows = 0x102, kColumns = 0xF1,
                 kFont = 0x92, kInterior = 0x81, kBorders = 0x1B3, kBold = 0x60, kColorIndex = 0x61,
                 kLineStyle = 0x77, kHorizontalAlignment = 0x88;
constexpr int32_t kEdgeTop = 8, kContinuous = 1, kCenter = -4108;
// The low word 0x03EC is 1004, the application's general error number, and 0x800A in front makes
// it a failing SCODE. Call reports it apart from the HRESULT, which is DISP_E_EXCEPTION for such
// errors.
constexpr SCODE kApplicationError = static_cast<SCODE>(0x800A03EC);

// Of the types these members give: Booleans, Longs and texts.
bool SameValue(const Value& a, const Value& b) {
  // The types must agree before a union member is read, and a Boolean False must not pass for a
  // Long 0. StatusBar needs this: it reads as VT_BOOL at first and as VT_BSTR once a text is put.
  if (a.Raw().vt != b.Raw().vt) return false;
  switch (a.Raw().vt) {
    case VT_BOOL: return a.Raw().boolVal == b.Raw().boolVal;
    case VT_I4: return a.Raw().lVal == b.Raw().lVal;
    case VT_BSTR: return a.TextValue() == b.TextValue();
    // A type without a case compares unequal even to itself, so a table row that uses one fails
    // instead of passing unchecked.
    default: return false;
  }
}

class ApplicationMembersTest : public ServerSession {
 protected:
  // Both flags go out together, as late-bound script clients send them when an expression may be
  // either a property or a method. The same helper therefore reads plain properties such as Name
  // and ones that take arguments such as Range or Address.
  Outcome Get(IDispatch* target, DISPID member, const std::vector<Value>& arguments = {}) {
    return Call(target, member, DISPATCH_PROPERTYGET | DISPATCH_METHOD, arguments);
  }
  // The new value travels apart from the arguments, which stay empty here. A put that also needs
  // indexes, such as Cells.Item(row, column), has to use Call directly, as WriteCell does.
  Outcome Put(IDispatch* target, DISPID member, const Value& value) {
    return Call(target, member, DISPATCH_PROPERTYPUT, {}, &value);
  }
  Outcome Method(IDispatch* target, DISPID member, const std::vector<Value>& arguments = {}) {
    return Call(target, member, DISPATCH_METHOD, arguments);
  }
  // A function that returns a value cannot use the ASSERT macros, which return nothing. A failed
  // get is therefore recorded, and the test goes on with whatever text the result yields.
  std::u16string Text(IDispatch* target, DISPID member, const std::vector<Value>& arguments = {}) {
    Outcome got = Get(target, member, arguments);
    EXPECT_EQ(got.hr, S_OK) << got.hr;
    return got.result.TextValue();
  }
  // The comparison is with VARIANT_FALSE because a true VARIANT_BOOL is -1, not 1. The type is
  // checked as well, so that a Long or a text is not quietly read as a flag.
  bool Flag(IDispatch* target, DISPID member) {
    Outcome got = Get(target, member);
    EXPECT_EQ(got.result.Raw().vt, VT_BOOL);
    return got.result.Raw().boolVal != VARIANT_FALSE;
  }
  int32_t Count(IDispatch* collection) {
    Outcome got = Get(collection, kCount);
    EXPECT_EQ(got.result.Raw().vt, VT_I4);
    return got.result.Raw().lVal;
  }
  // Row and column count from 1, so 4 and 2 write B4. The ASSERT leaves only this helper, not the
  // test that called it: the caller runs on after a failure, which is still recorded.
  void WriteCell(IDispatch* sheet, int row, int column, const Value& value) {
    ComPtr<IDispatch> cells = MemberObject(sheet, kCells);
    ASSERT_EQ(Call(cells.Get(), kItem, DISPATCH_PROPERTYPUT, {Value::Integer(row), Value::Integer(column)}, &value).hr,
              S_OK);
  }
  ComPtr<IDispatch> RangeOf(IDispatch* sheet, std::u16string_view address) {
    return MemberObject(sheet, kRange, {Value::Text(address)});
  }
  // The application's error 1004 with a description.
  static void ExpectApplicationError(const Outcome& outcome) {
    // These are EXPECTs, so one wrong field does not hide the others. The description only has to
    // be there; a test that cares about its words checks them itself.
    EXPECT_EQ(outcome.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(outcome.scode, kApplicationError);
    EXPECT_EQ(outcome.source, u"Microsoft Excel");
    EXPECT_FALSE(outcome.description.empty());
  }
};

// Each row reads the initial value, puts another and reads it back. The initial and put values
// differ in every row, so a put that is accepted but ignored shows up. What was put stays in force
// for the checks after the loop.
TEST_F(ApplicationMembersTest, SwitchesStartAsTheApplicationsAndReadBackWhatWasPut) {
  struct Case {
    const char* name;
    DISPID member;
    Value initial, put;
  };
  const Case cases[] = {
      {"DisplayAlerts", kDisplayAlerts, Value::Boolean(true), Value::Boolean(false)},
      {"ScreenUpdating", kScreenUpdating, Value::Boolean(true), Value::Boolean(false)},
      {"Interactive", kInteractive, Value::Boolean(true), Value::Boolean(false)},
      {"EnableEvents", kEnableEvents, Value::Boolean(true), Value::Boolean(false)},
      {"UserControl", kUserControl, Value::Boolean(false), Value::Boolean(true)},
      {"Visible", kVisible, Value::Boolean(false), Value::Boolean(true)},
      {"SheetsInNewWorkbook", kSheetsInNewWorkbook, Value::Integer(3), Value::Integer(5)},
      {"StatusBar", kStatusBar, Value::Boolean(false), Value::Text(u"Working")},
      {"Caption", kCaption, Value::Text(u"Microsoft Excel"), Value::Text(u"Report run")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome initial = Get(application.Get(), c.member);
    ASSERT_EQ(initial.hr, S_OK);
    EXPECT_TRUE(SameValue(initial.result, c.initial));
    ASSERT_EQ(Put(application.Get(), c.member, c.put).hr, S_OK);
    Outcome after = Get(application.Get(), c.member);
    EXPECT_TRUE(SameValue(after.result, c.put));
  }
  // False gives the status bar back to the application, and it reads False again.
  ASSERT_EQ(Put(application.Get(), kStatusBar, Value::Boolean(false)).hr, S_OK);
  EXPECT_FALSE(Flag(application.Get(), kStatusBar));
  EXPECT_EQ(Text(application.Get(), kVersion), u"8.0");
  // Caption now reads "Report run", so this also shows that Name does not follow the caption.
  EXPECT_EQ(Text(application.Get(), kName), u"Microsoft Excel");
  // The session's folder is the default path from the start. That is why a bare name such as
  // "Kept.xls" given to SaveAs in a later test is looked for there.
  EXPECT_EQ(Text(application.Get(), kDefaultFilePath), folder.Path().u16string());
  // The application's own folder differs between machines, so the test asks only that it exists.
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(Text(application.Get(), kPath))));
}

TEST_F(ApplicationMembersTest, RefusedValuesAndMissingThingsRaiseTheApplicationsError) {
  struct Case {
    const char* name;
    std::function<Outcome()> call;
  };
  // The calls are stored and run one by one in the loop below. The three cases without a workbook
  // come after the two refused Adds, so they would also fail if one of those Adds had left a
  // workbook open.
  const Case cases[] = {
      {"no sheets in a new workbook", [&] { return Put(application.Get(), kSheetsInNewWorkbook, Value::Integer(0)); }},
      {"256 sheets in a new workbook",
       [&] { return Put(application.Get(), kSheetsInNewWorkbook, Value::Integer(256)); }},
      {"a macro", [&] { return Method(application.Get(), kRun, {Value::Text(u"Refresh")}); }},
      {"a workbook from a template file",
       [&] { return Method(MemberObject(application.Get(), kWorkbooks).Get(), kAdd, {Value::Text(u"t.xlt")}); }},
      {"a chart workbook",
       [&] { return Method(MemberObject(application.Get(), kWorkbooks).Get(), kAdd, {Value::Integer(-4109)}); }},
      {"cells with no workbook", [&] { return Get(application.Get(), kCells); }},
      {"a range with no workbook", [&] { return Get(application.Get(), kRange, {Value::Text(u"A1")}); }},
      {"worksheets with no workbook", [&] { return Get(application.Get(), kWorksheets); }},
      {"a default path that is no folder",
       [&] { return Put(application.Get(), kDefaultFilePath, Value::Text(u"missing folder")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectApplicationError(c.call());
  }
  // The shared check accepts any description that is not empty. The macro is run once more to see
  // that its name is quoted in the text.
  Outcome run = Method(application.Get(), kRun, {Value::Text(u"Refresh")});
  EXPECT_NE(run.description.find(u"'Refresh'"), std::u16string::npos);
  // A refusal must leave nothing behind: no workbook from the two failed Adds, and below, the
  // sheet count still at its initial 3 after 0 and 256 were turned down.
  EXPECT_EQ(Count(MemberObject(application.Get(), kWorkbooks).Get()), 0);
  EXPECT_EQ(Get(application.Get(), kSheetsInNewWorkbook).result.Raw().lVal, 3);
}

TEST_F(ApplicationMembersTest, NewWorkbooksHaveSheetsInNewWorkbookSheetsOrOneForTheWorksheetTemplate) {
  ASSERT_EQ(Put(application.Get(), kSheetsInNewWorkbook, Value::Integer(1)).hr, S_OK);
  EXPECT_EQ(Count(MemberObject(AddWorkbook().Get(), kWorksheets).Get()), 1);
  ASSERT_EQ(Put(application.Get(), kSheetsInNewWorkbook, Value::Integer(7)).hr, S_OK);
  EXPECT_EQ(Count(MemberObject(AddWorkbook().Get(), kSheets).Get()), 7);
  // The setting still stands at 7 here, so the single sheet can come only from the argument -4167
  // and not from SheetsInNewWorkbook.
  Outcome fromTemplate = Method(MemberObject(application.Get(), kWorkbooks).Get(), kAdd, {Value::Integer(-4167)});
  ASSERT_EQ(fromTemplate.hr, S_OK);
  EXPECT_EQ(Count(MemberObject(fromTemplate.result.Raw().pdispVal, kWorksheets).Get()), 1);
}

TEST_F(ApplicationMembersTest, ActiveObjectsAndTheCellsOfTheApplicationAreThoseOfTheActiveSheet) {
  ComPtr<IDispatch> workbook = AddWorkbook();
  ComPtr<IDispatch> second = MemberObject(MemberObject(workbook.Get(), kWorksheets).Get(), kItem, {Value::Integer(2)});
  ASSERT_EQ(Method(second.Get(), kActivate).hr, S_OK);
  EXPECT_EQ(Text(MemberObject(application.Get(), kActiveSheet).Get(), kName), u"Sheet2");
  EXPECT_EQ(Text(MemberObject(workbook.Get(), kActiveSheet).Get(), kName), u"Sheet2");
  EXPECT_EQ(Text(MemberObject(application.Get(), kActiveCell).Get(), kAddress), u"$A$1");
  // A range can be selected only on the active sheet, so this relies on the Activate above. The
  // active cell then becomes the top left of the selection, B2.
  ASSERT_EQ(Method(RangeOf(second.Get(), u"B2:C4").Get(), kSelect).hr, S_OK);
  EXPECT_EQ(Text(MemberObject(application.Get(), kSelection).Get(), kAddress), u"$B$2:$C$4");
  EXPECT_EQ(Text(MemberObject(application.Get(), kActiveCell).Get(), kAddress), u"$B$2");
  // Activating a cell inside the selection keeps it; outside, it selects the cell.
  ASSERT_EQ(Method(RangeOf(second.Get(), u"C3").Get(), kActivate).hr, S_OK);
  EXPECT_EQ(Text(MemberObject(application.Get(), kSelection).Get(), kAddress), u"$B$2:$C$4");
  EXPECT_EQ(Text(MemberObject(application.Get(), kActiveCell).Get(), kAddress), u"$C$3");
  ASSERT_EQ(Method(RangeOf(second.Get(), u"E5").Get(), kActivate).hr, S_OK);
  EXPECT_EQ(Text(MemberObject(application.Get(), kSelection).Get(), kAddress), u"$E$5");
  // Cells of a sheet that is not active cannot be selected.
  ComPtr<IDispatch> first = FirstSheet(workbook.Get());
  // Sheet1 belongs to the active workbook but is not its active sheet, and that alone is enough
  // for the refusal.
  ExpectApplicationError(Method(RangeOf(first.Get(), u"A1").Get(), kSelect));

  // The value goes in through the sheet at row 4, column 2 and comes back through the
  // application's Range("B4"), which shows that the application resolves addresses on the active
  // sheet.
  WriteCell(second.Get(), 4, 2, Value::Number(42));
  EXPECT_EQ(Get(MemberObject(application.Get(), kRange, {Value::Text(u"B4")}).Get(), kValue).result.Raw().dblVal, 42);
  // The sheet measures 65536 rows by 256 columns. IV is column 9 * 26 + 22 = 256, so the address
  // agrees with the two counts that follow.
  EXPECT_EQ(Text(MemberObject(application.Get(), kCells).Get(), kAddress), u"$A$1:$IV$65536");
  EXPECT_EQ(Count(MemberObject(application.Get(), kRows).Get()), 65536);
  EXPECT_EQ(Count(MemberObject(application.Get(), kColumns).Get()), 256);
  EXPECT_EQ(Count(MemberObject(workbook.Get(), kWindows).Get()), 1);
}

TEST_F(ApplicationMembersTest, EveryWayBackToTheApplicationGivesTheObjectTheClientHolds) {
  ComPtr<IDispatch> workbook = AddWorkbook();
  ComPtr<IDispatch> sheet = FirstSheet(workbook.Get());
  for (IDispatch* object : {application.Get(), workbook.Get(), sheet.Get()}) {
    // The pointers themselves are compared, so an equal but separate application object would
    // fail. The loop covers the application itself, a workbook and a sheet.
    EXPECT_EQ(MemberObject(object, kApplication).Get(), application.Get());
  }
  EXPECT_EQ(MemberObject(application.Get(), kParent).Get(), application.Get());
  EXPECT_EQ(MemberObject(workbook.Get(), kParent).Get(), application.Get());
  EXPECT_EQ(Text(MemberObject(sheet.Get(), kParent).Get(), kName), u"Book1");
  // Two fetches of one sheet are two objects of the same name and index.
  ComPtr<IDispatch> again = MemberObject(MemberObject(workbook.Get(), kSheets).Get(), kItem, {Value::Text(u"Sheet1")});
  // Pointers are not compared here, since each fetch may give its own object. Name and Index show
  // that both stand for the same sheet.
  EXPECT_EQ(Text(again.Get(), kName), Text(sheet.Get(), kName));
  EXPECT_EQ(Get(again.Get(), kIndex).result.Raw().lVal, Get(sheet.Get(), kIndex).result.Raw().lVal);
}

TEST_F(ApplicationMembersTest, SavedFollowsEveryChangeAndEverySave) {
  ComPtr<IDispatch> workbook = AddWorkbook();
  ComPtr<IDispatch> sheet = FirstSheet(workbook.Get());
  ComPtr<IDispatch> sheets = MemberObject(workbook.Get(), kWorksheets);
  EXPECT_TRUE(Flag(workbook.Get(), kSaved)) << "a new workbook";
  Value yes = Value::Boolean(true);
  struct Case {
    const char* name;
    std::function<HRESULT()> change;
  };
  // The order counts: the later cases add a sheet and then delete the first one, so the cases that
  // write through `sheet` have to run before them.
  const Case changes[] = {
      {"a cell", [&] { WriteCell(sheet.Get(), 1, 1, Value::Number(1)); return S_OK; }},
      {"a block", [&] { return Put(RangeOf(sheet.Get(), u"A1:B2").Get(), kValue, Value::Text(u"x")).hr; }},
      {"a sheet's name", [&] { return Put(sheet.Get(), kName, Value::Text(u"Data")).hr; }},
      {"an alignment",
       [&] { return Put(RangeOf(sheet.Get(), u"A1").Get(), kHorizontalAlignment, Value::Integer(kCenter)).hr; }},
      {"a font", [&] { return Put(MemberObject(RangeOf(sheet.Get(), u"A1").Get(), kFont).Get(), kBold, yes).hr; }},
      {"a fill",
       [&] { return Put(MemberObject(RangeOf(sheet.Get(), u"A1").Get(), kInterior).Get(), kColorIndex, Value::Integer(6)).hr; }},
      {"all borders",
       [&] { return Put(MemberObject(RangeOf(sheet.Get(), u"A1").Get(), kBorders).Get(), kLineStyle, Value::Integer(kContinuous)).hr; }},
      {"one edge", [&] {
         // A single edge is an object of its own, reached through Borders.Item. Its put has to
         // mark the workbook as changed just as a put on the whole Borders collection does.
         ComPtr<IDispatch> borders = MemberObject(RangeOf(sheet.Get(), u"B2").Get(), kBorders);
         return Put(MemberObject(borders.Get(), kItem, {Value::Integer(kEdgeTop)}).Get(), kLineStyle,
                    Value::Integer(kContinuous)).hr;
       }},
      {"a new sheet", [&] { return Method(sheets.Get(), kAdd).hr; }},
      {"a deleted sheet", [&] { return Method(MemberObject(sheets.Get(), kItem, {Value::Integer(1)}).Get(), kDelete).hr; }},
  };
  for (const Case& c : changes) {
    SCOPED_TRACE(c.name);
    // Saved is set back to True before every case, so the False read afterwards is the work of
    // that one change and not left over from the one before.
    ASSERT_EQ(Put(workbook.Get(), kSaved, yes).hr, S_OK);
    ASSERT_EQ(c.change(), S_OK);
    EXPECT_FALSE(Flag(workbook.Get(), kSaved));
  }
  // Looking, selecting and activating change nothing.
  ASSERT_EQ(Put(workbook.Get(), kSaved, yes).hr, S_OK);
  // The sheet is fetched anew because the cases above added and deleted sheets, and the one held
  // in `sheet` may be gone.
  ComPtr<IDispatch> active = MemberObject(workbook.Get(), kActiveSheet);
  ASSERT_EQ(Method(active.Get(), kActivate).hr, S_OK);
  ASSERT_EQ(Method(RangeOf(active.Get(), u"B2").Get(), kSelect).hr, S_OK);
  ASSERT_EQ(Get(RangeOf(active.Get(), u"B2").Get(), kValue).hr, S_OK);
  ASSERT_EQ(Get(MemberObject(RangeOf(active.Get(), u"B2").Get(), kFont).Get(), kBold).hr, S_OK);
  EXPECT_TRUE(Flag(workbook.Get(), kSaved));
  // A failed change is no change.
  ASSERT_NE(Put(active.Get(), kName, Value::Text(u"bad/name")).hr, S_OK);
  // Both refused puts, a name with a slash and colour index 99, follow a Saved of True, so a
  // server that marks the change before checking the value would be caught here.
  ASSERT_NE(Put(MemberObject(RangeOf(active.Get(), u"A1").Get(), kInterior).Get(), kColorIndex, Value::Integer(99)).hr, S_OK);
  EXPECT_TRUE(Flag(workbook.Get(), kSaved));

  // The workbook is changed first. Without this Saved would already be True, and reading True
  // after SaveAs would prove nothing.
  WriteCell(active.Get(), 1, 1, Value::Number(2));
  ASSERT_EQ(Method(workbook.Get(), kSaveAs, {Value::Text(u"Kept.xls")}).hr, S_OK);
  EXPECT_TRUE(Flag(workbook.Get(), kSaved));
  EXPECT_EQ(Text(workbook.Get(), kFullName), (folder.Path() / "Kept.xls").u16string());
  EXPECT_EQ(Text(workbook.Get(), kPath), folder.Path().u16string());
}

TEST_F(ApplicationMembersTest, CloseSavesOrDiscardsAsToldAndNeverGuessesWhileAlertsAreOn) {
  auto changedWorkbook = [&] {
    ComPtr<IDispatch> workbook = AddWorkbook();
    WriteCell(FirstSheet(workbook.Get()).Get(), 1, 1, Value::Text(u"changed"));
    return workbook;
  };
  ComPtr<IDispatch> workbooks = MemberObject(application.Get(), kWorkbooks);
  // With alerts on the application would ask; the server refuses and keeps it open.
  ComPtr<IDispatch> asked = changedWorkbook();
  // Close without arguments on a changed workbook is refused, both for the workbook itself and for
  // the whole collection in the next line. The count of 1 then shows that neither attempt closed
  // it.
  ExpectApplicationError(Method(asked.Get(), kClose));
  ExpectApplicationError(Method(workbooks.Get(), kClose));
  EXPECT_EQ(Count(workbooks.Get()), 1);
  // True saves under the name given, then closes.
  ASSERT_EQ(Method(asked.Get(), kClose, {Value::Boolean(true), Value::Text(u"Closed.xls")}).hr, S_OK);
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "Closed.xls"));
  // True without a file of its own and without a name cannot save it.
  ComPtr<IDispatch> unnamed = changedWorkbook();
  ExpectApplicationError(Method(unnamed.Get(), kClose, {Value::Boolean(true)}));
  // False discards.
  ASSERT_EQ(Method(unnamed.Get(), kClose, {Value::Boolean(false)}).hr, S_OK);
  EXPECT_EQ(Count(workbooks.Get()), 0);
  // An unchanged workbook closes without a word; with alerts off changes are discarded.
  ASSERT_EQ(Method(AddWorkbook().Get(), kClose).hr, S_OK);
  ASSERT_EQ(Put(application.Get(), kDisplayAlerts, Value::Boolean(false)).hr, S_OK);
  // Two changed workbooks are open at once, so closing the collection has to discard the changes
  // of more than one.
  changedWorkbook();
  changedWorkbook();
  ASSERT_EQ(Method(workbooks.Get(), kClose).hr, S_OK);
  EXPECT_EQ(Count(workbooks.Get()), 0);
  // What a client holds of a closed workbook answers with the application's error.
  ExpectApplicationError(Get(asked.Get(), kName));
}

// The client named the file: with alerts on or off it is replaced, as the
// answer Yes to the application's question would.
TEST_F(ApplicationMembersTest, SaveAsOverAFileReplacesItWithAlertsOnOrOff) {
  std::filesystem::path file = folder.Path() / "There.xls";
  ComPtr<IDispatch> workbook = AddWorkbook();
  for (bool alerts : {true, false}) {
    // The temporary stream is closed at the end of this statement, so the three bytes are on disk
    // and the file is free before SaveAs runs. In the second round the workbook already bears this
    // name, and its own file is cut back to "old" first.
    std::ofstream(file) << "old";
    ASSERT_EQ(Put(application.Get(), kDisplayAlerts, Value::Boolean(alerts)).hr, S_OK);
    ASSERT_EQ(Method(workbook.Get(), kSaveAs, {Value::Text(u"There.xls")}).hr, S_OK);
    // "old" is three bytes long, so a larger file means that the workbook was written over it.
    EXPECT_GT(std::filesystem::file_size(file), 3u);
  }
}

TEST_F(ApplicationMembersTest, SheetsAreAddedWhereAskedAndDeletedDownToTheLastOne) {
  ComPtr<IDispatch> workbook = AddWorkbook();
  ComPtr<IDispatch> sheets = MemberObject(workbook.Get(), kWorksheets);
  auto names = [&] {
    std::vector<std::u16string> all;
    // Items count from 1. Text records a failed name and carries on, so a gap would show as a
    // wrong entry in the list.
    for (int32_t i = 1; i <= Count(sheets.Get()); ++i)
      all.push_back(Text(MemberObject(sheets.Get(), kItem, {Value::Integer(i)}).Get(), kName));
    return all;
  };
  auto sheetValue = [&](const char16_t* name) {
    Value value;
    value.Raw().vt = VT_DISPATCH;
    // Detach hands over the ComPtr's reference without releasing it, so the Value carries that
    // reference once the temporary ComPtr is gone.
    value.Raw().pdispVal = MemberObject(sheets.Get(), kItem, {Value::Text(name)}).Detach();
    return value;
  };
  // The arguments of Add are Before, After and Count. A missing Before keeps the first place open
  // so that Sheet3 lands in After.
  Outcome after = Method(sheets.Get(), kAdd, {Value::Missing(), sheetValue(u"Sheet3")});
  ASSERT_EQ(after.hr, S_OK);
  EXPECT_EQ(Text(after.result.Raw().pdispVal, kName), u"Sheet4");
  ASSERT_EQ(Method(sheets.Get(), kAdd, {sheetValue(u"Sheet2"), Value::Missing(), Value::Integer(2)}).hr, S_OK);
  // Sheet4 went in after Sheet3, then Sheet5 and Sheet6 before Sheet2. Names count on from the
  // highest used, whatever the position, and the first of the two new sheets becomes the active
  // one.
  EXPECT_EQ(names(), (std::vector<std::u16string>{u"Sheet1", u"Sheet5", u"Sheet6", u"Sheet2", u"Sheet3", u"Sheet4"}));
  EXPECT_EQ(Text(MemberObject(workbook.Get(), kActiveSheet).Get(), kName), u"Sheet5");
  // Before and After together are refused, and so is a sheet's name where a sheet object is
  // expected.
  ExpectApplicationError(Method(sheets.Get(), kAdd, {sheetValue(u"Sheet1"), sheetValue(u"Sheet2")}));
  ExpectApplicationError(Method(sheets.Get(), kAdd, {Value::Text(u"Sheet1")}));

  // The sheet and one of its cells are fetched before the deletion, so that the checks below can
  // use references that outlive what they refer to.
  ComPtr<IDispatch> doomed = MemberObject(sheets.Get(), kItem, {Value::Text(u"Sheet5")});
  ComPtr<IDispatch> cell = RangeOf(doomed.Get(), u"A1");
  ASSERT_EQ(Method(doomed.Get(), kDelete).hr, S_OK);
  EXPECT_EQ(Text(MemberObject(workbook.Get(), kActiveSheet).Get(), kName), u"Sheet6") << "the next sheet";
  // What a client holds of a deleted sheet answers with the application's error.
  ExpectApplicationError(Get(doomed.Get(), kName));
  ExpectApplicationError(Get(cell.Get(), kValue));
  // The first sheet goes each time: Sheet1, Sheet6, Sheet2 and Sheet3, which leaves Sheet4. A
  // refused Delete ends the test through the ASSERT, so the loop cannot run forever.
  while (Count(sheets.Get()) > 1)
    ASSERT_EQ(Method(MemberObject(sheets.Get(), kItem, {Value::Integer(1)}).Get(), kDelete).hr, S_OK);
  ExpectApplicationError(Method(MemberObject(sheets.Get(), kItem, {Value::Integer(1)}).Get(), kDelete));
  EXPECT_EQ(names(), std::vector<std::u16string>{u"Sheet4"});
}

TEST_F(ApplicationMembersTest, EndAndCurrentRegionMoveAsTheKeyboardDoes) {
  ComPtr<IDispatch> sheet = FirstSheet(AddWorkbook().Get());
  // B2:D4 filled, with B3 empty; F2 filled apart from it.
  for (const char16_t* address : {u"B2", u"C2", u"D2", u"B4", u"C3", u"C4", u"D4", u"F2"})
    ASSERT_EQ(Put(RangeOf(sheet.Get(), address).Get(), kValue, Value::Number(1)).hr, S_OK);
  struct Case {
    const char16_t* from;
    int32_t direction;
    const char16_t* to;
  };
  // The targets show the directions: -4161 goes right, -4121 down, -4162 up and -4159 left. From
  // D4 the way left passes the filled C4 and stops at B4, because A4 is empty.
  const Case ends[] = {
      {u"B2", -4161, u"$D$2"},     // along filled cells to the last
      {u"D2", -4161, u"$F$2"},     // across empty ones to the next filled
      {u"F2", -4161, u"$IV$2"},    // to the edge
      {u"B2", -4121, u"$B$4"},     // B3 is empty: on to B4
      {u"B4", -4121, u"$B$65536"}, // nothing below
      {u"C4", -4162, u"$C$2"},     // up the filled column
      {u"A1", -4162, u"$A$1"},     // already at the edge
      {u"D4", -4159, u"$B$4"},
  };
  for (const Case& c : ends) {
    SCOPED_TRACE(testing::Message() << "End " << c.direction);
    EXPECT_EQ(Text(MemberObject(RangeOf(sheet.Get(), c.from).Get(), kEnd, {Value::Integer(c.direction)}).Get(), kAddress),
              c.to);
  }
  ExpectApplicationError(Get(RangeOf(sheet.Get(), u"B2").Get(), kEnd, {Value::Integer(1)}));
  // The region is the smallest box closed in by empty cells, so it includes the empty B3 but stops
  // before column E, which cuts off F2. An empty cell with no filled neighbour, such as H9, is its
  // own region.
  EXPECT_EQ(Text(MemberObject(RangeOf(sheet.Get(), u"C3").Get(), kCurrentRegion).Get(), kAddress), u"$B$2:$D$4");
  EXPECT_EQ(Text(MemberObject(RangeOf(sheet.Get(), u"F2").Get(), kCurrentRegion).Get(), kAddress), u"$F$2");
  EXPECT_EQ(Text(MemberObject(RangeOf(sheet.Get(), u"H9").Get(), kCurrentRegion).Get(), kAddress), u"$H$9");
}

TEST_F(ApplicationMembersTest, AddressTakesEveryOptionalArgument) {
  ComPtr<IDispatch> workbook = AddWorkbook();
  ComPtr<IDispatch> sheet = FirstSheet(workbook.Get());
  Value relativeTo;
  relativeTo.Raw().vt = VT_DISPATCH;
  relativeTo.Raw().pdispVal = RangeOf(sheet.Get(), u"C3").Detach();
  // A missing argument holds its place in the list, so that a later one can be given while the
  // earlier ones keep their defaults.
  Value yes = Value::Boolean(true), no = Value::Boolean(false), missing = Value::Missing();
  Value a1 = Value::Integer(1), r1c1 = Value::Integer(-4150);
  struct Case {
    const char16_t* range;
    std::vector<Value> arguments;
    const char16_t* address;
  };
  // The arguments are row absolute, column absolute, reference style, external and relative to.
  // Offsets are target minus base: A1 seen from C3 is row 1 - 3 = -2 and column 1 - 3 = -2. In the
  // R1C1 style C2:C3 means columns 2 to 3, which is B:C.
  const Case cases[] = {
      {u"A1", {}, u"$A$1"},
      {u"A1", {no}, u"$A1"},
      {u"A1", {yes, no}, u"A$1"},
      {u"B2:C5", {no, no, a1}, u"B2:C5"},
      {u"A1", {missing, missing, r1c1}, u"R1C1"},
      {u"A1", {no, no, r1c1, missing, relativeTo}, u"R[-2]C[-2]"},
      {u"C3:D3", {no, no, r1c1, missing, relativeTo}, u"RC:RC[1]"},
      {u"B:C", {missing, missing, r1c1}, u"C2:C3"},
      {u"2:2", {missing, missing, r1c1}, u"R2"},
      {u"A1", {no, no, r1c1}, u"RC"},  // relative to the active cell, A1
      {u"B2", {missing, missing, missing, yes}, u"[Book1]Sheet1!$B$2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(Text(RangeOf(sheet.Get(), c.range).Get(), kAddress, c.arguments), c.address);
  }
  // The space in the new name makes quotes necessary, and they enclose the workbook and the sheet
  // together.
  ASSERT_EQ(Put(sheet.Get(), kName, Value::Text(u"My Data")).hr, S_OK);
  EXPECT_EQ(Text(RangeOf(sheet.Get(), u"B2").Get(), kAddress, {missing, missing, missing, yes}),
            u"'[Book1]My Data'!$B$2");
  ExpectApplicationError(Get(RangeOf(sheet.Get(), u"B2").Get(), kAddress, {missing, missing, Value::Integer(2)}));
}

// Range(Cell1, Cell2) spans Ranges of one sheet: the Application's follows them to their
// sheet; two sheets, or a sheet's Range over another's cells, give the application's error.
TEST_F(ApplicationMembersTest, RangeOfRangesStaysOnOneSheet) {
  ComPtr<IDispatch> workbook = AddWorkbook();
  ComPtr<IDispatch> sheets = MemberObject(workbook.Get(), kWorksheets);
  ComPtr<IDispatch> first = MemberObject(sheets.Get(), kItem, {Value::Integer(1)});
  ComPtr<IDispatch> second = MemberObject(sheets.Get(), kItem, {Value::Integer(2)});
  Value a1 = Value::Object(RangeOf(first.Get(), u"A1")), b2 = Value::Object(RangeOf(first.Get(), u"B2"));
  Value c3 = Value::Object(RangeOf(second.Get(), u"C3")), d4 = Value::Object(RangeOf(second.Get(), u"D4"));

  // Value(a1) passes a copy, so the same four values can serve all the calls of this test.
  ExpectApplicationError(Get(first.Get(), kRange, {Value(a1), Value(c3)}));
  ExpectApplicationError(Get(application.Get(), kRange, {Value(a1), Value(c3)}));
  ExpectApplicationError(Get(first.Get(), kRange, {Value(c3), Value(d4)}));
  ExpectApplicationError(Get(application.Get(), kRange, {Value::Text(u"A1"), Value(d4)}));  // the active sheet is the first

  // The first sheet is active, yet both ranges lie on the second. The external form of the address
  // is asked for below because a plain $C$3:$D$4 would not tell which sheet was used.
  Outcome onSecond = Get(application.Get(), kRange, {Value(c3), Value(d4)});
  ASSERT_EQ(onSecond.hr, S_OK);
  EXPECT_EQ(Text(onSecond.result.Raw().pdispVal, kAddress, {Value::Boolean(false), Value::Boolean(false),
                                                               Value::Integer(1), Value::Boolean(true)}),
            u"[Book1]Sheet2!C3:D4");
  Outcome onFirst = Get(first.Get(), kRange, {Value(a1), Value(b2)});
  ASSERT_EQ(onFirst.hr, S_OK);
  EXPECT_EQ(Text(onFirst.result.Raw().pdispVal, kAddress), u"$A$1:$B$2");
}

// No dialog can be answered on a server nobody looks at: both give False, as a cancelled one
// does, whatever documented arguments they get; arguments of the wrong kind are refused.
TEST_F(ApplicationMembersTest, FileDialogsAnswerAsCancelled) {
  constexpr DISPID kGetOpenFilename = 0x433, kGetSaveAsFilename = 0x434;
  std::vector<Value> open = {Value::Text(u"Workbooks (*.xls), *.xls"), Value::Integer(1), Value::Text(u"Open"),
                             Value::Text(u"Go"), Value::Boolean(true)};
  std::vector<Value> save = {Value::Text(u"Report.xls"), Value::Text(u"Workbooks (*.xls), *.xls"),
                             Value::Integer(2), Value::Text(u"Save"), Value::Text(u"Go")};
  for (DISPID member : {kGetOpenFilename, kGetSaveAsFilename}) {
    // Each dialog is called once without arguments and once with all five, since the two take
    // theirs in a different order.
    for (const auto& arguments : {std::vector<Value>{}, member == kGetOpenFilename ? open : save}) {
      Outcome answered = Method(application.Get(), member, arguments);
      ASSERT_EQ(answered.hr, S_OK);
      EXPECT_EQ(answered.result.Raw().vt, VT_BOOL);
      EXPECT_EQ(answered.result.Raw().boolVal, VARIANT_FALSE);
    }
  }
  // A FileFilter over 255 characters gives the error value 2015.
  Outcome longFilter = Method(application.Get(), kGetOpenFilename, {Value::Text(std::u16string(256, u'x'))});
  ASSERT_EQ(longFilter.hr, S_OK);
  EXPECT_EQ(longFilter.result.Raw().vt, VT_ERROR);
  EXPECT_EQ(longFilter.result.Raw().scode, static_cast<SCODE>(0x800A07DF));
  // The filter index is the third argument and must be a number. As the last of three it sits at
  // rgvarg[0], which gives the argument error 0.
  Outcome badIndex = Method(application.Get(), kGetSaveAsFilename, {Value::Missing(), Value::Missing(), Value::Text(u"x")});
  EXPECT_EQ(badIndex.hr, DISP_E_TYPEMISMATCH);
  EXPECT_EQ(badIndex.argumentError, 0u);  // rgvarg counts from the last argument
}

}  // namespace
}  // namespace spreadsheet_test
