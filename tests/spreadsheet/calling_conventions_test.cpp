// How real clients reach the members: names in any case, parameter names for
// named arguments, omitted optional arguments, default members that take
// forwarded arguments, and the call kinds that script hosts send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server_session.h"

namespace spreadsheet_test {
namespace {

struct Names {
  HRESULT hr;
  std::vector<DISPID> ids;
};

Names IdsOf(IDispatch* target, const std::vector<std::u16string>& names) {
  std::vector<LPOLESTR> pointers;
  for (const std::u16string& name : names) pointers.push_back(const_cast<LPOLESTR>(reinterpret_cast<const OLECHAR*>(name.c_str())));
  Names found{S_OK, std::vector<DISPID>(names.size(), 12345)};
  found.hr = target->GetIDsOfNames(IID_NULL, pointers.data(), static_cast<UINT>(pointers.size()), 0, found.ids.data());
  return found;
}

class CallingConventionsTest : public ServerSession {
 protected:
  void SetUp() override {
    ServerSession::SetUp();
    objects = AddSheetWithCells();
  }

  IDispatch* Sheet() { return objects.sheet.Get(); }
  IDispatch* Workbook() { return objects.workbook.Get(); }

  SheetObjects objects;
};

TEST_F(CallingConventionsTest, NamesOfMembersAndParametersInAnyCase) {
  ComPtr<IDispatch> workbooks = MemberObject(application.Get(), kWorkbooks);
  struct Case {
    const char* label;
    IDispatch* target;
    std::vector<std::u16string> names;
    HRESULT hr;
    std::vector<DISPID> ids;
  } cases[] = {
      {"MixedCase", application.Get(), {u"wOrKbOoKs"}, S_OK, {kWorkbooks}},
      {"UpperCase", application.Get(), {u"VISIBLE"}, S_OK, {kVisible}},
      {"DefaultMember", objects.cells.Get(), {u"_default"}, S_OK, {DISPID_VALUE}},
      {"ParametersByPosition", Workbook(), {u"saveas", u"FILEFORMAT", u"Filename"}, S_OK, {kSaveAs, 1, 0}},
      {"ParametersOfAPropertyWithAPut", objects.cells.Get(), {u"Item", u"columnindex", u"RowIndex"}, S_OK,
       {kItem, 1, 0}},
      {"OneUnknownParameter", Workbook(), {u"SaveAs", u"NoSuchParameter", u"FileFormat"}, DISP_E_UNKNOWNNAME,
       {kSaveAs, DISPID_UNKNOWN, 1}},
      {"AParameterOfAnotherMember", workbooks.Get(), {u"Add", u"Index"}, DISP_E_UNKNOWNNAME,
       {kAdd, DISPID_UNKNOWN}},
      {"UnknownMember", Workbook(), {u"SaveAsCopy", u"Filename"}, DISP_E_UNKNOWNNAME,
       {DISPID_UNKNOWN, DISPID_UNKNOWN}},
      {"NearMiss", application.Get(), {u"Visibl"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
      {"EmptyName", application.Get(), {u""}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Names found = IdsOf(c.target, c.names);
    EXPECT_EQ(found.hr, c.hr);
    EXPECT_EQ(found.ids, c.ids);
  }
}

TEST_F(CallingConventionsTest, NamedArgumentsInAnyOrder) {
  // Cells.Item(ColumnIndex:=3, RowIndex:=2) = "named", the names as the client looked them up.
  Names names = IdsOf(objects.cells.Get(), {u"Item", u"ColumnIndex", u"RowIndex"});
  ASSERT_EQ(names.hr, S_OK);
  ValuePool pool;
  VARIANT value = pool.Keep(Value::Text(u"named"));
  VARIANT column = pool.Keep(Value::Integer(3)), row = pool.Keep(Value::Integer(2));
  EXPECT_EQ(RawCall(objects.cells.Get(), names.ids[0], DISPATCH_PROPERTYPUT, {value, column, row},
                    {DISPID_PROPERTYPUT, names.ids[1], names.ids[2]})
                .hr,
            S_OK);
  EXPECT_EQ(CellValue(Sheet(), 2, 3).TextValue(), u"named");
  // A positional row and a named column.
  VARIANT other = pool.Keep(Value::Text(u"mixed"));
  EXPECT_EQ(RawCall(objects.cells.Get(), kItem, DISPATCH_PROPERTYPUT, {other, column, row}, {DISPID_PROPERTYPUT, 1}).hr,
            S_OK);
  EXPECT_EQ(CellValue(Sheet(), 2, 3).TextValue(), u"mixed");
  // SaveAs FileFormat:=56, Filename:="named.xls".
  VARIANT format = pool.Keep(Value::Integer(56)), file = pool.Keep(Value::Text(u"named.xls"));
  EXPECT_EQ(RawCall(Workbook(), kSaveAs, DISPATCH_METHOD, {format, file}, {1, 0}).hr, S_OK);
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "named.xls"));
}

TEST_F(CallingConventionsTest, OmittedOptionalArgumentsByCountOrAsMissing) {
  // SaveAs "short.xls" with nothing else, and SaveAs "missing.xls", <missing>, <missing>.
  EXPECT_EQ(Call(Workbook(), kSaveAs, DISPATCH_METHOD, {Value::Text(u"short.xls")}).hr, S_OK);
  EXPECT_EQ(Call(Workbook(), kSaveAs, DISPATCH_METHOD, {Value::Text(u"missing.xls"), Value::Missing(), Value::Missing()})
                .hr,
            S_OK);
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "short.xls"));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "missing.xls"));
  // Without a name the workbook is saved under its own: it was renamed by the last save.
  std::filesystem::remove(folder.Path() / "missing.xls");
  EXPECT_EQ(Call(Workbook(), kSaveAs, DISPATCH_METHOD).hr, S_OK);
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "missing.xls"));
  // Cells.Item(5) counts along the first row; the column may be left out as missing too.
  Value five = Value::Number(5);
  EXPECT_EQ(Call(objects.cells.Get(), kItem, DISPATCH_PROPERTYPUT, {Value::Integer(5)}, &five).hr, S_OK);
  EXPECT_EQ(CellValue(Sheet(), 1, 5).Raw().dblVal, 5.0);
  Value six = Value::Number(6);
  EXPECT_EQ(Call(objects.cells.Get(), kItem, DISPATCH_PROPERTYPUT, {Value::Integer(257), Value::Missing()}, &six).hr,
            S_OK);
  EXPECT_EQ(CellValue(Sheet(), 2, 1).Raw().dblVal, 6.0);
  // Close SaveChanges:=False discards.
  EXPECT_EQ(RawCall(Workbook(), kClose, DISPATCH_METHOD, {Value::Boolean(false).Raw()}, {0}).hr, S_OK);
  EXPECT_EQ(Call(MemberObject(application.Get(), kWorkbooks).Get(), kCount, DISPATCH_PROPERTYGET).result.Raw().lVal, 0);
}

// A property get without parameters, called with arguments, hands them to
// the default member of the object it gives.
TEST_F(CallingConventionsTest, ArgumentsOfAParameterlessGetGoToTheDefaultMember) {
  Value stored = Value::Text(u"C2");
  ASSERT_EQ(Call(objects.cells.Get(), kItem, DISPATCH_PROPERTYPUT, {Value::Integer(2), Value::Integer(3)}, &stored).hr,
            S_OK);
  constexpr WORD kGetOrCall = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
  struct Case {
    const char* label;
    IDispatch* target;
    DISPID member;
    std::vector<Value> arguments;
    DISPID then;  // read from the object that comes back
    std::u16string expected;
  } cases[] = {
      {"CellsByRowAndColumn", Sheet(), kCells, {Value::Integer(2), Value::Integer(3)}, kValue, u"C2"},
      {"CellsWithAColumnLetter", Sheet(), kCells, {Value::Integer(2), Value::Text(u"C")}, kValue, u"C2"},
      {"CellsWithALowerCaseLetter", Sheet(), kCells, {Value::Number(2), Value::Text(u"c")}, kValue, u"C2"},
      {"WorksheetsByPosition", Workbook(), kWorksheets, {Value::Integer(2)}, kName, u"Sheet2"},
      {"WorksheetsByName", Workbook(), kWorksheets, {Value::Text(u"sheet3")}, kName, u"Sheet3"},
      {"WorkbooksByPosition", application.Get(), kWorkbooks, {Value::Integer(1)}, kName, u"Book1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Outcome outcome = Call(c.target, c.member, kGetOrCall, c.arguments);
    ASSERT_EQ(outcome.hr, S_OK);
    ASSERT_EQ(outcome.result.Raw().vt, VT_DISPATCH);
    EXPECT_EQ(Call(outcome.result.Raw().pdispVal, c.then, DISPATCH_PROPERTYGET).result.TextValue(), c.expected);
  }
  // What the default member refuses is refused, with the argument it blames.
  Outcome outside = Call(Sheet(), kCells, kGetOrCall, {Value::Integer(0), Value::Integer(1)});
  EXPECT_EQ(outside.hr, DISP_E_BADINDEX);
  EXPECT_EQ(outside.argumentError, 1u);
  EXPECT_EQ(Call(Workbook(), kWorksheets, kGetOrCall, {Value::Text(u"Sheet9")}).hr, DISP_E_BADINDEX);
  // A get that gives no object has no default member to hand arguments to.
  EXPECT_EQ(Call(Sheet(), kName, kGetOrCall, {Value::Integer(1)}).hr, DISP_E_BADPARAMCOUNT);
}

TEST_F(CallingConventionsTest, APutWithArgumentsIsAPutOnTheDefaultMember) {
  // ws.Cells(2, 3) = 5 and ws.Cells(4, "D") = "text".
  Value five = Value::Number(5);
  EXPECT_EQ(Call(Sheet(), kCells, DISPATCH_PROPERTYPUT, {Value::Integer(2), Value::Integer(3)}, &five).hr, S_OK);
  EXPECT_EQ(CellValue(Sheet(), 2, 3).Raw().dblVal, 5.0);
  Value text = Value::Text(u"text");
  EXPECT_EQ(Call(Sheet(), kCells, DISPATCH_PROPERTYPUT, {Value::Integer(4), Value::Text(u"D")}, &text).hr, S_OK);
  EXPECT_EQ(CellValue(Sheet(), 4, 4).TextValue(), u"text");
  // ws.Cells(2, 3).Value through the cell's default member.
  ComPtr<IDispatch> cell = MemberObject(objects.cells.Get(), kItem, {Value::Integer(2), Value::Integer(3)});
  Value seven = Value::Number(7);
  EXPECT_EQ(Call(cell.Get(), DISPID_VALUE, DISPATCH_PROPERTYPUT, {}, &seven).hr, S_OK);
  EXPECT_EQ(Call(cell.Get(), DISPID_VALUE, DISPATCH_PROPERTYGET).result.Raw().dblVal, 7.0);
  // Workbooks has no default put to take one.
  Value one = Value::Integer(1);
  EXPECT_EQ(Call(application.Get(), kWorkbooks, DISPATCH_PROPERTYPUT, {Value::Integer(1)}, &one).hr,
            DISP_E_MEMBERNOTFOUND);
}

TEST_F(CallingConventionsTest, CallKindsAsScriptHostsSendThem) {
  constexpr WORD kGetOrCall = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
  ComPtr<IDispatch> workbooks = MemberObject(application.Get(), kWorkbooks);
  struct Case {
    const char* label;
    IDispatch* target;
    DISPID member;
    WORD kind;
    HRESULT hr;
  } cases[] = {
      {"PropertyReadAsGetOrCall", application.Get(), kVisible, kGetOrCall, S_OK},
      {"MethodCalledAsGetOrCall", workbooks.Get(), kAdd, kGetOrCall, S_OK},
      {"MethodWithoutRequiredArgumentsReadAsProperty", workbooks.Get(), kAdd, DISPATCH_PROPERTYGET, S_OK},
      {"PropertyCalledAsPlainMethod", application.Get(), kVisible, DISPATCH_METHOD, DISP_E_MEMBERNOTFOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Call(c.target, c.member, c.kind).hr, c.hr);
  }
  EXPECT_EQ(Call(workbooks.Get(), kCount, DISPATCH_PROPERTYGET).result.Raw().lVal, 3);
  // JScript puts with both put flags; a put by reference alone is for members that take an object.
  Value yes = Value::Boolean(true);
  EXPECT_EQ(Call(application.Get(), kVisible, DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF, {}, &yes).hr, S_OK);
  EXPECT_EQ(Call(application.Get(), kVisible, DISPATCH_PROPERTYGET).result.Raw().boolVal, VARIANT_TRUE);
  EXPECT_EQ(Call(application.Get(), kVisible, DISPATCH_PROPERTYPUTREF, {}, &yes).hr, DISP_E_MEMBERNOTFOUND);
}

TEST_F(CallingConventionsTest, FailedOperationsRaiseTheApplicationsError) {
  ComPtr<IDispatch> worksheets = MemberObject(Workbook(), kWorksheets);
  ASSERT_EQ(Call(Workbook(), kClose, DISPATCH_METHOD).hr, S_OK);
  Outcome outcome = Call(worksheets.Get(), kCount, DISPATCH_PROPERTYGET);
  EXPECT_EQ(outcome.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(outcome.scode, static_cast<SCODE>(0x800A03EC));
  EXPECT_EQ(outcome.source, u"Microsoft Excel");
  EXPECT_EQ(outcome.description, u"The workbook has been closed.");
}

}  // namespace
}  // namespace spreadsheet_test
