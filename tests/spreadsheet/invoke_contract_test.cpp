// IDispatch::Invoke by its contract: each malformed call gets its HRESULT and
// argument index and changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "server_session.h"

namespace spreadsheet_test {
namespace {

// Sends calls that break the rules of IDispatch::Invoke and checks two things after them: the
// error reported and that the session is as SetUp left it. MalformedCalls builds a table of such
// calls, in which a Target stands for the receiving object so that the table needs no live
// session; TargetOf turns it into a pointer when the call is made. All rows run against one
// session, so a call that did change something can make later rows fail as well. Breaches that lie
// in the Invoke parameters themselves are made by calling Invoke directly.
enum class Target { kApplication, kWorkbooks, kWorkbook, kWorksheets, kWorksheet, kCells, kCell };

// COM passes arguments last first, and argumentError is an index into that order: in {text,
// column, row} the value is 0, the column 1 and the row 2. The names in `named` belong to the
// first entries of rgvarg, so a put's DISPID_PROPERTYPUT labels its value. An empty argumentError
// is compared like any other and means that the call must report no index.
struct MalformedCall {
  const char* name;
  Target target;
  DISPID member;
  WORD kind;
  std::vector<VARIANT> rgvarg;  // in rgvarg order, a put's value first; owned by the pool
  std::vector<DISPID> named;
  HRESULT expected;
  std::optional<UINT> argumentError;
};

// The arguments' values live in `pool` for as long as the calls do; they are
// passed as plain copies, as clients pass them.
std::vector<MalformedCall> MalformedCalls(ValuePool& pool) {
  // The table holds bare VARIANTs, which own nothing. Moving each Value into the pool keeps its
  // text alive after the expression that made it; the caller must therefore keep the pool until
  // the last call is done.
  auto keep = [&pool](Value value) { return pool.Keep(std::move(value)); };
  const std::vector<DISPID> kPutName = {DISPID_PROPERTYPUT};
  // Row 3 and column 5 are the cell that SetUp fills with "before". A put that is wrongly accepted
  // would write "changed" there, where ExpectNothingChanged looks.
  VARIANT row = keep(Value::Number(3)), column = keep(Value::Number(5)), text = keep(Value::Text(u"changed"));
  VARIANT nullReference = ByReference(VT_R8, nullptr);
  VARIANT unknownType = keep(Value::Typed(0x77));
  VARIANT array = keep(Value::Typed(VT_ARRAY | VT_VARIANT));
  VARIANT object = keep(Value::Typed(VT_DISPATCH));
  // The index cases sit right at the sheet's edges, 65536 rows and 256 columns: 65537 and 257 are
  // the first numbers outside, and the letters IW are 9*26+23 = 257. The row 1e10 fits no 32-bit
  // integer and must still be a bad index, not some row left by a conversion. When a parameter is
  // given both by name and by position, the named entry is blamed: in {row, column, row} with the
  // name 0 that is index 0, though the last entry fills parameter 0 too.
  return {
      {"UnknownMember", Target::kApplication, 0x999, DISPATCH_PROPERTYGET, {}, {}, DISP_E_MEMBERNOTFOUND, {}},
      {"PropertyCalledAsMethod", Target::kApplication, kVisible, DISPATCH_METHOD, {}, {}, DISP_E_MEMBERNOTFOUND, {}},
      {"MethodWithARequiredArgumentReadAsProperty", Target::kWorksheet, kSaveAs, DISPATCH_PROPERTYGET, {text}, {},
       DISP_E_MEMBERNOTFOUND, {}},
      {"PutOfAMethod", Target::kWorkbooks, kAdd, DISPATCH_PROPERTYPUT, {text}, kPutName, DISP_E_MEMBERNOTFOUND, {}},
      {"PutRefOfAValue", Target::kCells, kItem, DISPATCH_PROPERTYPUTREF, {text, column, row}, kPutName,
       DISP_E_MEMBERNOTFOUND, {}},
      {"ZeroKind", Target::kApplication, kVisible, 0, {}, {}, DISP_E_MEMBERNOTFOUND, {}},
      {"PutWithoutPropertyPutName", Target::kCells, kItem, DISPATCH_PROPERTYPUT, {text, column, row}, {},
       DISP_E_PARAMNOTOPTIONAL, {}},
      {"PutWithoutArguments", Target::kApplication, kVisible, DISPATCH_PROPERTYPUT, {}, {}, DISP_E_BADPARAMCOUNT, {}},
      {"ItemPutWithoutIndex", Target::kCells, kItem, DISPATCH_PROPERTYPUT, {text}, kPutName, DISP_E_BADPARAMCOUNT,
       {}},
      {"ItemPutWithThreeIndexes", Target::kCells, kItem, DISPATCH_PROPERTYPUT, {text, column, row, row}, kPutName,
       DISP_E_BADPARAMCOUNT, {}},
      {"MoreArgumentsThanParameters", Target::kWorksheets, kAdd, DISPATCH_METHOD, {row, row, row, row, row}, {},
       DISP_E_BADPARAMCOUNT, {}},
      {"NamedArgumentAlsoGivenByPosition", Target::kCells, kItem, DISPATCH_PROPERTYGET, {row, column, row}, {0},
       DISP_E_PARAMNOTFOUND, 0u},
      {"NegativeParameterName", Target::kCells, kItem, DISPATCH_PROPERTYGET, {row, column}, {DISPID_UNKNOWN},
       DISP_E_PARAMNOTFOUND, 0u},
      {"RequiredArgumentOnlyNamedWrong", Target::kWorksheets, kItem, DISPATCH_PROPERTYGET, {row}, {1},
       DISP_E_PARAMNOTFOUND, 0u},
      {"SaveAsWithoutName", Target::kWorksheet, kSaveAs, DISPATCH_METHOD, {}, {}, DISP_E_BADPARAMCOUNT, {}},
      {"NamedArgumentOfNoParameter", Target::kWorksheet, kCells, DISPATCH_PROPERTYGET, {row}, {7},
       DISP_E_PARAMNOTFOUND, 0u},
      {"SecondNameOnAPut", Target::kCells, kItem, DISPATCH_PROPERTYPUT, {text, column, row}, {DISPID_PROPERTYPUT, 7},
       DISP_E_PARAMNOTFOUND, 1u},
      {"RowThatReadsAsNoNumber", Target::kCells, kItem, DISPATCH_PROPERTYPUT,
       {text, column, keep(Value::Text(u"three"))}, kPutName, DISP_E_TYPEMISMATCH, 2u},
      {"ColumnThatReadsAsNoNumber", Target::kCells, kItem, DISPATCH_PROPERTYPUT,
       {text, keep(Value::Text(u"five")), row}, kPutName, DISP_E_TYPEMISMATCH, 1u},
      {"ColumnLettersBeyondTheSheet", Target::kCells, kItem, DISPATCH_PROPERTYPUT, {text, keep(Value::Text(u"IW")), row},
       kPutName, DISP_E_BADINDEX, 1u},
      {"RowZero", Target::kCells, kItem, DISPATCH_PROPERTYPUT, {text, column, keep(Value::Number(0))}, kPutName,
       DISP_E_BADINDEX, 2u},
      {"RowBeyondTheSheet", Target::kCells, kItem, DISPATCH_PROPERTYPUT, {text, column, keep(Value::Number(65537))},
       kPutName, DISP_E_BADINDEX, 2u},
      {"RowTooLargeForAnInteger", Target::kCells, kItem, DISPATCH_PROPERTYPUT, {text, column, keep(Value::Number(1e10))},
       kPutName, DISP_E_BADINDEX, 2u},
      {"ColumnBeyondTheSheet", Target::kCells, kItem, DISPATCH_PROPERTYPUT, {text, keep(Value::Number(257)), row},
       kPutName, DISP_E_BADINDEX, 1u},
      {"NegativeColumn", Target::kCells, kItem, DISPATCH_PROPERTYGET, {keep(Value::Integer(-1)), row}, {},
       DISP_E_BADINDEX, 0u},
      {"RowAsArray", Target::kCells, kItem, DISPATCH_PROPERTYPUT, {text, column, array}, kPutName,
       DISP_E_TYPEMISMATCH, 2u},
      {"RowByNullReference", Target::kCells, kItem, DISPATCH_PROPERTYPUT, {text, column, nullReference},
       kPutName, DISP_E_BADVARTYPE, 2u},
      {"RowMissing", Target::kCells, kItem, DISPATCH_PROPERTYPUT, {text, column, keep(Value::Missing())}, kPutName,
       DISP_E_PARAMNOTOPTIONAL, 2u},
      {"ValueOfUnknownType", Target::kCells, kItem, DISPATCH_PROPERTYPUT, {unknownType, column, row}, kPutName,
       DISP_E_BADVARTYPE, 0u},
      {"ValueIsAnObject", Target::kCells, kItem, DISPATCH_PROPERTYPUT, {object, column, row}, kPutName,
       DISP_E_TYPEMISMATCH, 0u},
      {"ValueIsAnError", Target::kCells, kItem, DISPATCH_PROPERTYPUT, {keep(Value::Typed(VT_ERROR)), column, row},
       kPutName, DISP_E_TYPEMISMATCH, 0u},
      {"ValueIsNotANumber", Target::kCells, kItem, DISPATCH_PROPERTYPUT,
       {keep(Value::Number(std::numeric_limits<double>::quiet_NaN())), column, row}, kPutName, DISP_E_OVERFLOW, 0u},
      {"ValueLeftOut", Target::kCells, kItem, DISPATCH_PROPERTYPUT, {keep(Value::Missing()), column, row}, kPutName,
       DISP_E_PARAMNOTOPTIONAL, 0u},
      {"TextOverTheCellLimit", Target::kCells, kItem, DISPATCH_PROPERTYPUT,
       {keep(Value::Text(std::u16string(32768, u'x'))), column, row}, kPutName, DISP_E_EXCEPTION, {}},
      {"ValueOfTheWholeSheetThatNoCellHolds", Target::kCells, kValue, DISPATCH_PROPERTYPUT,
       {keep(Value::Typed(VT_UNKNOWN))}, kPutName, DISP_E_EXCEPTION, {}},
      {"VisibleThatReadsAsNoBoolean", Target::kApplication, kVisible, DISPATCH_PROPERTYPUT,
       {keep(Value::Text(u"maybe"))}, kPutName, DISP_E_TYPEMISMATCH, 0u},
      {"WorkbookBeyondTheCount", Target::kWorkbooks, kItem, DISPATCH_PROPERTYGET, {keep(Value::Integer(2))}, {},
       DISP_E_BADINDEX, 0u},
      {"SheetOfNoSuchName", Target::kWorksheets, kItem, DISPATCH_PROPERTYGET, {keep(Value::Text(u"Sheet9"))}, {},
       DISP_E_BADINDEX, 0u},
      {"DefaultMemberWithAColumnAlone", Target::kCells, DISPID_VALUE, DISPATCH_PROPERTYPUT,
       {text, column, keep(Value::Missing())}, kPutName, DISP_E_PARAMNOTOPTIONAL, 1u},
      {"ValueWithADataType", Target::kCell, kValue, DISPATCH_PROPERTYPUT, {text, row}, kPutName, DISP_E_EXCEPTION,
       1u},
      {"WorkbooksAddFromATemplate", Target::kWorkbooks, kAdd, DISPATCH_METHOD, {text}, {}, DISP_E_EXCEPTION, 0u},
      {"CloseThatSavesAWorkbookThatHasNoFile", Target::kWorkbook, kClose, DISPATCH_METHOD,
       {keep(Value::Boolean(true))}, {}, DISP_E_EXCEPTION, std::nullopt},
      {"SaveAsInAFormatNotOffered", Target::kWorkbook, kSaveAs, DISPATCH_METHOD, {keep(Value::Integer(52)), text}, {},
       DISP_E_EXCEPTION, 0u},
  };
}

class InvokeContractTest : public ServerSession {
 protected:
  void SetUp() override {
    ServerSession::SetUp();
    workbook = AddWorkbook();
    sheet = FirstSheet(workbook.Get());
    cells = MemberObject(sheet.Get(), kCells);
    cell = MemberObject(cells.Get(), kItem, {Value::Integer(3), Value::Integer(5)});
    // ExpectNothingChanged compares with this text, so the two must be changed together.
    Value before = Value::Text(u"before");
    ASSERT_EQ(Call(cells.Get(), kItem, DISPATCH_PROPERTYPUT, {Value::Integer(3), Value::Integer(5)}, &before).hr,
              S_OK);
  }

  // The pointer returned is borrowed. The Workbooks and Worksheets collections are fetched anew
  // for each call, and their references go into `held`; without that they would be released before
  // the caller could use the pointer. The other objects are held by the fixture's members.
  IDispatch* TargetOf(Target target) {
    switch (target) {
      case Target::kApplication: return application.Get();
      case Target::kWorkbooks: return held.emplace_back(MemberObject(application.Get(), kWorkbooks)).Get();
      case Target::kWorkbook: return workbook.Get();
      case Target::kWorksheets: return held.emplace_back(MemberObject(workbook.Get(), kWorksheets)).Get();
      case Target::kWorksheet: return sheet.Get();
      case Target::kCells: return cells.Get();
      case Target::kCell: return cell.Get();
    }
    // Reached only by a value outside the enumeration. The switch has no default, which lets a
    // compiler warn when a new Target has no case.
    return nullptr;
  }

  // What a malformed call must leave as it was.
  void ExpectNothingChanged() {
    // Each check answers to a kind of call in the table: the cell to Item puts, the counts of 1
    // workbook and 3 sheets to Add and Close, Visible to its own puts and the empty folder to
    // SaveAs. A test that ends with this check must itself leave the cell in row 3, column 5 alone
    // and save no file.
    EXPECT_EQ(CellValue(sheet.Get(), 3, 5).TextValue(), u"before");
    EXPECT_EQ(Call(MemberObject(application.Get(), kWorkbooks).Get(), kCount, DISPATCH_PROPERTYGET).result.Raw().lVal,
              1);
    EXPECT_EQ(Call(MemberObject(workbook.Get(), kWorksheets).Get(), kCount, DISPATCH_PROPERTYGET).result.Raw().lVal,
              3);
    EXPECT_EQ(Call(application.Get(), kVisible, DISPATCH_PROPERTYGET).result.Raw().boolVal, VARIANT_FALSE);
    EXPECT_FALSE(registration.Lifetime()->QuitCalled());
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
  }

  ComPtr<IDispatch> workbook, sheet, cells, cell;
  std::vector<ComPtr<IDispatch>> held;
};

TEST_F(InvokeContractTest, MalformedCallsFailWithTheirResultAndChangeNothing) {
  // Declared outside the loop because the arguments of every row point into it.
  ValuePool pool;
  for (const MalformedCall& malformed : MalformedCalls(pool)) {
    SCOPED_TRACE(malformed.name);
    // RawCall gets the arguments in rgvarg order with their names, whereas Call takes them in
    // parameter order and a put's value apart, which leaves no way to state most of these
    // breaches.
    Outcome outcome =
        RawCall(TargetOf(malformed.target), malformed.member, malformed.kind, malformed.rgvarg, malformed.named);
    EXPECT_EQ(outcome.hr, malformed.expected);
    EXPECT_EQ(outcome.argumentError, malformed.argumentError);
    ExpectNothingChanged();
  }
}

TEST_F(InvokeContractTest, TooLongTextIsAnExceptionThatSaysWhy) {
  // One character over the limit of 32767; the text put below is exactly at it.
  Value text = Value::Text(std::u16string(32768, u'x'));
  Outcome outcome = Call(cells.Get(), kItem, DISPATCH_PROPERTYPUT, {Value::Integer(1), Value::Integer(1)}, &text);
  EXPECT_EQ(outcome.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(outcome.scode, static_cast<SCODE>(0x800A03EC));
  EXPECT_EQ(outcome.source, u"Microsoft Excel");
  EXPECT_EQ(outcome.description, u"A cell holds at most 32,767 characters of text.");
  // One unit less fits.
  Value longest = Value::Text(std::u16string(32767, u'x'));
  EXPECT_EQ(Call(cells.Get(), kItem, DISPATCH_PROPERTYPUT, {Value::Integer(1), Value::Integer(1)}, &longest).hr,
            S_OK);
  // Success alone would not show a text cut short, so its length is read back.
  EXPECT_EQ(CellValue(sheet.Get(), 1, 1).TextValue().size(), 32767u);
}

TEST_F(InvokeContractTest, ContractBreachesOfTheCallItself) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT result;
  // Starting from VT_EMPTY lets the check after the four calls show that none of them wrote a
  // result.
  VariantInit(&result);
  // Invoke reserves its interface parameter, which must be IID_NULL; the call is otherwise a good
  // one, so only this can be what fails.
  EXPECT_EQ(application->Invoke(kVisible, IID_IDispatch, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
  EXPECT_EQ(application->Invoke(kVisible, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, &result, nullptr, nullptr),
            E_INVALIDARG);
  DISPID name = DISPID_PROPERTYPUT;
  // Names label the first entries of rgvarg, so there cannot be more of them than arguments: here
  // 1 name stands against 0.
  DISPPARAMS moreNamesThanArguments{nullptr, &name, 0, 1};
  EXPECT_EQ(application->Invoke(kVisible, IID_NULL, 0, DISPATCH_PROPERTYPUT, &moreNamesThanArguments, nullptr,
                                nullptr, nullptr),
            E_INVALIDARG);
  // The count promises 2 arguments where the array is null. The call has to be refused before an
  // entry is read.
  DISPPARAMS argumentsWithoutArray{nullptr, nullptr, 2, 0};
  EXPECT_EQ(application->Invoke(kVisible, IID_NULL, 0, DISPATCH_PROPERTYGET, &argumentsWithoutArray, &result,
                                nullptr, nullptr),
            E_INVALIDARG);
  EXPECT_EQ(result.vt, VT_EMPTY);
  ExpectNothingChanged();
}

TEST_F(InvokeContractTest, CallsWithoutResultOrExceptionSlotsAreServed) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // An object nobody receives is released at once.
  long before = registration.Lifetime()->OutsideReferences();
  EXPECT_EQ(sheet->Invoke(kCells, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(registration.Lifetime()->OutsideReferences(), before);
  Value text = Value::Text(std::u16string(40000, u'y'));
  // Copied VARIANTs in rgvarg order: value, column, row. The integers may come from temporaries
  // because they own no memory; the text's characters belong to `text`, which has to outlive the
  // call.
  VARIANT arguments[] = {text.Raw(), Value::Integer(1).Raw(), Value::Integer(1).Raw()};
  DISPID name = DISPID_PROPERTYPUT;
  DISPPARAMS put{arguments, &name, 3, 1};
  // The text of 40000 characters is over the limit, and with no EXCEPINFO there is nowhere to put
  // the reason. The call must still return its HRESULT and not write through the null pointer.
  EXPECT_EQ(cells->Invoke(kItem, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
            DISP_E_EXCEPTION);
  ExpectNothingChanged();
}

}  // namespace
}  // namespace spreadsheet_test
