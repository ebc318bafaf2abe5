// For Each over the collections: _NewEnum gives an IEnumVARIANT whose Next,
// Skip, Reset and Clone answer as documented.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server_session.h"

namespace spreadsheet_test {
namespace {

constexpr DISPID kNewEnum = DISPID_NEWENUM;

ComPtr<IEnumVARIANT> EnumeratorOf(IDispatch* collection) {
  Outcome outcome = Call(collection, kNewEnum, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
  EXPECT_EQ(outcome.hr, S_OK);
  EXPECT_EQ(outcome.result.Raw().vt, VT_UNKNOWN);
  if (outcome.result.Raw().vt != VT_UNKNOWN) return {};
  IEnumVARIANT* enumerator = nullptr;
  EXPECT_EQ(outcome.result.Raw().punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator)),
            S_OK);
  return ComPtr<IEnumVARIANT>::Adopt(enumerator);
}

struct Fetched {
  HRESULT hr;
  std::vector<std::u16string> names;  // of the objects, by `member`
};

// Next(count), each item read by one more call.
Fetched Next(IEnumVARIANT* enumerator, ULONG count, DISPID member = 0x6E) {
  std::vector<VARIANT> items(count);
  ULONG fetched = 12345;
  Fetched result{enumerator->Next(count, items.data(), &fetched), {}};
  EXPECT_LE(fetched, count);
  for (ULONG i = 0; i < fetched && i < count; ++i) {
    Value item(items[i]);
    EXPECT_EQ(item.Raw().vt, VT_DISPATCH);
    if (item.Raw().vt == VT_DISPATCH) result.names.push_back(Call(item.Raw().pdispVal, member, DISPATCH_PROPERTYGET).result.TextValue());
  }
  return result;
}

class EnumerationTest : public ServerSession {};

TEST_F(EnumerationTest, NextSkipResetAndCloneOverWorkbooks) {
  ComPtr<IDispatch> workbooks = MemberObject(application.Get(), kWorkbooks);
  AddWorkbook();
  AddWorkbook();
  AddWorkbook();
  ComPtr<IEnumVARIANT> walk = EnumeratorOf(workbooks.Get());
  ASSERT_TRUE(walk);
  Fetched first = Next(walk.Get(), 1);
  EXPECT_EQ(first.hr, S_OK);
  EXPECT_EQ(first.names, (std::vector<std::u16string>{u"Book1"}));
  IEnumVARIANT* clone = nullptr;
  ASSERT_EQ(walk->Clone(&clone), S_OK);
  ComPtr<IEnumVARIANT> copy = ComPtr<IEnumVARIANT>::Adopt(clone);
  // Asking for more than is left gives what is left and S_FALSE.
  Fetched rest = Next(walk.Get(), 5);
  EXPECT_EQ(rest.hr, S_FALSE);
  EXPECT_EQ(rest.names, (std::vector<std::u16string>{u"Book2", u"Book3"}));
  EXPECT_EQ(Next(walk.Get(), 1).hr, S_FALSE);
  // The clone went on from where the original was, on its own.
  EXPECT_EQ(Next(copy.Get(), 1).names, (std::vector<std::u16string>{u"Book2"}));
  EXPECT_EQ(walk->Reset(), S_OK);
  EXPECT_EQ(walk->Skip(2), S_OK);
  EXPECT_EQ(Next(walk.Get(), 1).names, (std::vector<std::u16string>{u"Book3"}));
  EXPECT_EQ(walk->Skip(1), S_FALSE);
  EXPECT_EQ(walk->Reset(), S_OK);
  EXPECT_EQ(walk->Skip(4), S_FALSE);
  EXPECT_EQ(Next(walk.Get(), 1).hr, S_FALSE);
}

// VBScript asks with both flags, Wine's JScript as a method, others as a property.
TEST_F(EnumerationTest, NewEnumAnswersEveryCallKindOfAGet) {
  ComPtr<IDispatch> worksheets = MemberObject(AddWorkbook().Get(), kWorksheets);
  for (WORD kind : {DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_METHOD | DISPATCH_PROPERTYGET}) {
    SCOPED_TRACE(kind);
    Outcome outcome = Call(worksheets.Get(), kNewEnum, kind);
    EXPECT_EQ(outcome.hr, S_OK);
    EXPECT_EQ(outcome.result.Raw().vt, VT_UNKNOWN);
  }
  EXPECT_EQ(Call(worksheets.Get(), kNewEnum, DISPATCH_PROPERTYPUT).hr, DISP_E_MEMBERNOTFOUND);
}

TEST_F(EnumerationTest, NextRefusesWhatItCannotAnswer) {
  ComPtr<IEnumVARIANT> walk = EnumeratorOf(MemberObject(AddWorkbook().Get(), kWorksheets).Get());
  ASSERT_TRUE(walk);
  VARIANT items[2];
  EXPECT_EQ(walk->Next(2, items, nullptr), E_INVALIDARG);  // only a single item may go uncounted
  EXPECT_EQ(walk->Next(1, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(walk->Clone(nullptr), E_POINTER);
  // Nothing was used up: one item without a count.
  VARIANT one;
  ASSERT_EQ(walk->Next(1, &one, nullptr), S_OK);
  Value sheet(one);
  EXPECT_EQ(Call(sheet.Raw().pdispVal, kName, DISPATCH_PROPERTYGET).result.TextValue(), u"Sheet1");
}

TEST_F(EnumerationTest, WorksheetsInOrderAndCellsAlongTheRows) {
  SheetObjects objects = AddSheetWithCells();
  EXPECT_EQ(Next(EnumeratorOf(MemberObject(objects.workbook.Get(), kWorksheets).Get()).Get(), 4).names,
            (std::vector<std::u16string>{u"Sheet1", u"Sheet2", u"Sheet3"}));
  for (int column : {1, 2, 256}) {
    Value text = Value::Text(u"cell " + U16(std::to_string(column)));
    ASSERT_EQ(Call(objects.cells.Get(), kItem, DISPATCH_PROPERTYPUT, {Value::Integer(1), Value::Integer(column)}, &text).hr,
              S_OK);
  }
  Value below = Value::Text(u"A2");
  ASSERT_EQ(Call(objects.cells.Get(), kItem, DISPATCH_PROPERTYPUT, {Value::Integer(2), Value::Integer(1)}, &below).hr,
            S_OK);
  ComPtr<IEnumVARIANT> cells = EnumeratorOf(objects.cells.Get());
  ASSERT_TRUE(cells);
  EXPECT_EQ(Next(cells.Get(), 2, kValue).names, (std::vector<std::u16string>{u"cell 1", u"cell 2"}));
  EXPECT_EQ(cells->Skip(253), S_OK);
  EXPECT_EQ(Next(cells.Get(), 2, kValue).names, (std::vector<std::u16string>{u"cell 256", u"A2"}));
  // The whole sheet has 65,536 rows of 256 cells; the last one is IV65536.
  EXPECT_EQ(cells->Skip(65536u * 256u - 258u), S_OK);
  Fetched last = Next(cells.Get(), 2, kValue);
  EXPECT_EQ(last.hr, S_FALSE);
  EXPECT_EQ(last.names.size(), 1u);
  // A one-cell range walks itself.
  ComPtr<IDispatch> cell = MemberObject(objects.cells.Get(), kItem, {Value::Integer(2), Value::Integer(1)});
  EXPECT_EQ(Next(EnumeratorOf(cell.Get()).Get(), 3, kValue).names, (std::vector<std::u16string>{u"A2"}));
}

TEST_F(EnumerationTest, AnEnumeratorKeepsTheServerAliveAndEndsWithItsWorkbook) {
  ComPtr<IDispatch> workbook = AddWorkbook();
  ComPtr<IEnumVARIANT> walk = EnumeratorOf(MemberObject(workbook.Get(), kWorksheets).Get());
  ASSERT_TRUE(walk);
  long held = registration.Lifetime()->OutsideReferences();
  walk->AddRef();
  EXPECT_EQ(registration.Lifetime()->OutsideReferences(), held + 1);
  walk->Release();
  EXPECT_EQ(Next(walk.Get(), 1).names, (std::vector<std::u16string>{u"Sheet1"}));
  ASSERT_EQ(Call(workbook.Get(), kClose, DISPATCH_METHOD).hr, S_OK);
  Fetched after = Next(walk.Get(), 2);
  EXPECT_EQ(after.hr, S_FALSE);
  EXPECT_TRUE(after.names.empty());
  walk.Reset();
  EXPECT_EQ(registration.Lifetime()->OutsideReferences(), held - 1);
}

}  // namespace
}  // namespace spreadsheet_test
