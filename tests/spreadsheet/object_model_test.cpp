// The naming and activation rules of workbooks, sheets and windows, Quit, and
// what the host learns about the server's lifetime.
#include <gtest/gtest.h>

#include "server_session.h"

namespace spreadsheet_test {
namespace {

using ObjectModelTest = ServerSession;

// The checks are EXPECT, not ASSERT, because ASSERT returns without a value and so cannot stand in
// a function that returns one. A failed read is recorded and the caller goes on with whatever text
// the result holds.
std::u16string NameOf(IDispatch* object) {
  Outcome name = Call(object, kName, DISPATCH_PROPERTYGET);
  EXPECT_EQ(name.hr, S_OK);
  return name.result.TextValue();
}

// The type is checked before the value is used: lVal is one member of a union and holds the count
// only when vt is VT_I4.
int32_t CountOf(IDispatch* collection) {
  Outcome count = Call(collection, kCount, DISPATCH_PROPERTYGET);
  EXPECT_EQ(count.hr, S_OK);
  EXPECT_EQ(count.result.Raw().vt, VT_I4);
  return count.result.Raw().lVal;
}

// The names come back in sheet order, so a test can compare positions as well as names.
std::vector<std::u16string> SheetNames(IDispatch* workbook) {
  ComPtr<IDispatch> sheets = MemberObject(workbook, kWorksheets);
  std::vector<std::u16string> names;
  // Items are numbered from 1, so a new workbook is asked for 1, 2 and 3. The temporary ComPtr in
  // the body lives until the whole statement ends, which keeps the sheet alive while NameOf reads
  // it.
  for (int32_t i = 1; i <= CountOf(sheets.Get()); ++i)
    names.push_back(NameOf(MemberObject(sheets.Get(), kItem, {Value::Integer(i)}).Get()));
  return names;
}

TEST_F(ObjectModelTest, NewWorkbooksAreNumberedAndHoldThreeSheets) {
  ComPtr<IDispatch> first = AddWorkbook();
  ComPtr<IDispatch> second = AddWorkbook();
  EXPECT_EQ(NameOf(first.Get()), u"Book1");
  EXPECT_EQ(NameOf(second.Get()), u"Book2");
  EXPECT_EQ(SheetNames(second.Get()), (std::vector<std::u16string>{u"Sheet1", u"Sheet2", u"Sheet3"}));
  EXPECT_EQ(CountOf(MemberObject(application.Get(), kWorkbooks).Get()), 2);
  // Adding a workbook activates it, so the second one is active although the first is still open.
  EXPECT_EQ(NameOf(MemberObject(application.Get(), kActiveWorkbook).Get()), u"Book2");
  EXPECT_EQ(NameOf(application.Get()), u"Microsoft Excel");
}

TEST_F(ObjectModelTest, AddedSheetGoesBeforeTheActiveOneAndBecomesActive) {
  ComPtr<IDispatch> workbook = AddWorkbook();
  ComPtr<IDispatch> sheets = MemberObject(workbook.Get(), kWorksheets);
  Outcome added = Call(sheets.Get(), kAdd, DISPATCH_METHOD);
  ASSERT_EQ(added.hr, S_OK);
  // Numbering goes on after the three sheets of a new workbook. The pointer is read straight from
  // the result, with no reference of its own, so `added` has to outlive the call.
  EXPECT_EQ(NameOf(added.result.Raw().pdispVal), u"Sheet4");
  EXPECT_EQ(NameOf(MemberObject(application.Get(), kActiveSheet).Get()), u"Sheet4");
  // The active sheet is now Sheet4, so Sheet5 goes before it.
  ASSERT_EQ(Call(sheets.Get(), kAdd, DISPATCH_METHOD).hr, S_OK);
  // From Sheet1, Sheet2, Sheet3 the first Add gives 4, 1, 2, 3 and the second 5, 4, 1, 2, 3.
  // Adding at the end, or always before Sheet1, would give another order.
  EXPECT_EQ(SheetNames(workbook.Get()),
            (std::vector<std::u16string>{u"Sheet5", u"Sheet4", u"Sheet1", u"Sheet2", u"Sheet3"}));
  // Items are found by name too, ignoring case.
  EXPECT_EQ(NameOf(MemberObject(sheets.Get(), kItem, {Value::Text(u"sHEET4")}).Get()), u"Sheet4");
}

TEST_F(ObjectModelTest, ClosingTheActiveWindowClosesItsWorkbook) {
  ComPtr<IDispatch> first = AddWorkbook();
  ComPtr<IDispatch> second = AddWorkbook();
  // Book2 was added last, so this window is its window and Book1 is the one left afterwards.
  ComPtr<IDispatch> window = MemberObject(application.Get(), kActiveWindow);
  ASSERT_EQ(Call(window.Get(), kClose, DISPATCH_METHOD).hr, S_OK);

  EXPECT_EQ(CountOf(MemberObject(application.Get(), kWorkbooks).Get()), 1);
  EXPECT_EQ(NameOf(MemberObject(application.Get(), kActiveWorkbook).Get()), u"Book1");
  // What a client still holds of the closed workbook answers with an exception.
  Outcome closed = Call(second.Get(), kName, DISPATCH_PROPERTYGET);
  EXPECT_EQ(closed.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(closed.description, u"The workbook has been closed.");
  // The window went with its workbook, so closing it a second time raises an exception instead of
  // succeeding silently.
  EXPECT_EQ(Call(window.Get(), kClose, DISPATCH_METHOD).hr, DISP_E_EXCEPTION);
  // Book numbers are not reused.
  EXPECT_EQ(NameOf(AddWorkbook().Get()), u"Book3");
}

TEST_F(ObjectModelTest, WithoutWorkbooksTheActiveObjectsAreNothing) {
  for (DISPID member : {kActiveWindow, kActiveWorkbook, kActiveSheet}) {
    Outcome active = Call(application.Get(), member, DISPATCH_PROPERTYGET);
    EXPECT_EQ(active.hr, S_OK);
    // Nothing is a VT_DISPATCH holding a null pointer, not VT_EMPTY, and the read itself succeeds.
    EXPECT_EQ(active.result.Raw().vt, VT_DISPATCH);
    EXPECT_EQ(active.result.Raw().pdispVal, nullptr);
  }
}

TEST_F(ObjectModelTest, VisibleIsABooleanThatTakesANumber) {
  Outcome hidden = Call(application.Get(), kVisible, DISPATCH_PROPERTYGET);
  EXPECT_EQ(hidden.result.Raw().vt, VT_BOOL);
  EXPECT_EQ(hidden.result.Raw().boolVal, VARIANT_FALSE);
  // The put passes a double, which has to be converted. VARIANT_TRUE is -1, so storing the 1
  // unchanged would fail the last check.
  Value one = Value::Number(1.0);
  ASSERT_EQ(Call(application.Get(), kVisible, DISPATCH_PROPERTYPUT, {}, &one).hr, S_OK);
  EXPECT_EQ(Call(application.Get(), kVisible, DISPATCH_PROPERTYGET).result.Raw().boolVal, VARIANT_TRUE);
}

TEST_F(ObjectModelTest, QuitClosesEverythingAndTheHostSeesTheLastReferenceGo) {
  auto lifetime = registration.Lifetime();
  int notices = 0;
  lifetime->SetListener([&] { ++notices; });
  ComPtr<IDispatch> workbook = AddWorkbook();
  ComPtr<IDispatch> workbooks = MemberObject(application.Get(), kWorkbooks);
  // The three are the application, the workbook and the workbooks collection held by this test.
  EXPECT_EQ(lifetime->OutsideReferences(), 3);

  ASSERT_EQ(Call(application.Get(), kQuit, DISPATCH_METHOD).hr, S_OK);
  EXPECT_TRUE(lifetime->QuitCalled());
  // Quit alone does not finish the server: the three references are still out, and the collection
  // still answers, with a count of 0.
  EXPECT_FALSE(lifetime->Finished());
  EXPECT_EQ(CountOf(workbooks.Get()), 0);

  workbook.Reset();
  workbooks.Reset();
  application.Reset();
  EXPECT_EQ(lifetime->OutsideReferences(), 0);
  EXPECT_TRUE(lifetime->Finished());
  // Three releases add a single notice, because the first two leave references outside.
  EXPECT_EQ(notices, 2);  // Quit, then the last release
}

TEST_F(ObjectModelTest, MembersAreFoundByNameIgnoringCase) {
  std::u16string name = u"vIsIbLe";
  // The names are passed as pointers to writable OLECHAR, a type distinct from char16_t, hence the
  // cast and the local string that owns the buffer.
  LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(name.data())};
  DISPID id = 0;
  EXPECT_EQ(application->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id), S_OK);
  EXPECT_EQ(id, kVisible);
  std::u16string unknown = u"Visibility";
  names[0] = reinterpret_cast<LPOLESTR>(unknown.data());
  EXPECT_EQ(application->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id), DISP_E_UNKNOWNNAME);
  // `id` still held kVisible from the first lookup, so this shows that a failed lookup overwrites
  // it.
  EXPECT_EQ(id, DISPID_UNKNOWN);
}

TEST_F(ObjectModelTest, ANullNameIsAnInvalidArgumentWhereverItStands) {
  std::u16string visible = u"Visible";
  LPOLESTR first[] = {nullptr};
  // The null follows a name that is known, so a valid first name must not hide it. The answer
  // differs from the DISP_E_UNKNOWNNAME of a name that is merely unknown.
  LPOLESTR second[] = {reinterpret_cast<LPOLESTR>(visible.data()), nullptr};
  DISPID ids[2] = {};
  EXPECT_EQ(application->GetIDsOfNames(IID_NULL, first, 1, LOCALE_SYSTEM_DEFAULT, ids), E_INVALIDARG);
  EXPECT_EQ(application->GetIDsOfNames(IID_NULL, second, 2, LOCALE_SYSTEM_DEFAULT, ids), E_INVALIDARG);
}

}  // namespace
}  // namespace spreadsheet_test
