// Type information: every object answers GetTypeInfo with an ITypeInfo named
// after its type (what VBScript's TypeName shows) whose member descriptions
// agree with what the object itself answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "server_session.h"

namespace spreadsheet_test {
namespace {

// Index 0 is the only one asked for, matching the count of 1 expected just before. GetTypeInfo
// hands out a counted reference, which Adopt puts in the returned pointer's care. Failures here
// are only recorded and don't stop the test, so the callers assert that the pointer is set before
// they use it.
ComPtr<ITypeInfo> TypeInfoOf(IDispatch* object) {
  UINT count = 0;
  EXPECT_EQ(object->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ITypeInfo* info = nullptr;
  EXPECT_EQ(object->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info), S_OK);
  return ComPtr<ITypeInfo>::Adopt(info);
}

// Copies a BSTR the callee allocated and frees it, so the caller's pointer must not be used
// afterwards. SysStringLen gives the stored length, which keeps embedded nulls; a null BSTR reads
// as an empty text, and SysFreeString accepts it.
std::u16string Taken(BSTR text) {
  std::u16string copy = text == nullptr ? u"" : std::u16string(text, SysStringLen(text));
  SysFreeString(text);
  return copy;
}

// MEMBERID_NIL asks for the documentation of the type itself instead of one of its members.
std::u16string TypeName(ITypeInfo* info) {
  BSTR name = nullptr;
  EXPECT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
  return Taken(name);
}

// GetNames puts the member's own name first and its parameters' names after it, so kAdd of the
// workbooks gives Add, Template. At most 8 names are taken, and each returned BSTR is freed as it
// is copied.
std::vector<std::u16string> Names(ITypeInfo* info, MEMBERID id) {
  BSTR names[8] = {};
  UINT count = 0;
  EXPECT_EQ(info->GetNames(id, names, 8, &count), S_OK);
  std::vector<std::u16string> result;
  for (UINT i = 0; i < count; ++i) result.push_back(Taken(names[i]));
  return result;
}

// A member's description as a client reads it.
struct Description {
  // Stays false when no function matches; the other fields then hold only their defaults.
  bool found = false;
  INVOKEKIND kind{};
  VARTYPE result = VT_EMPTY;
  // Runs parallel to optional: entry k of both describes parameter k, in declaration order.
  std::vector<VARTYPE> parameterTypes;
  std::vector<bool> optional;
};

// Searches the functions in order for the first with both this id and this kind. The id alone is
// not enough, since the get and the put of a property share it and differ only in invkind.
Description Describe(ITypeInfo* info, MEMBERID id, INVOKEKIND kind) {
  TYPEATTR* attributes = nullptr;
  EXPECT_EQ(info->GetTypeAttr(&attributes), S_OK);
  if (attributes == nullptr) return {};
  Description answer;
  for (UINT i = 0; i < attributes->cFuncs && !answer.found; ++i) {
    FUNCDESC* function = nullptr;
    if (info->GetFuncDesc(i, &function) != S_OK) break;
    if (function->memid == id && function->invkind == kind) {
      // The values are copied out because the FUNCDESC belongs to the type information and is gone
      // after ReleaseFuncDesc.
      answer = {true, function->invkind, function->elemdescFunc.tdesc.vt, {}, {}};
      for (SHORT k = 0; k < function->cParams; ++k) {
        answer.parameterTypes.push_back(function->lprgelemdescParam[k].tdesc.vt);
        answer.optional.push_back((function->lprgelemdescParam[k].paramdesc.wParamFlags & PARAMFLAG_FOPT) != 0);
      }
    }
    // Every description obtained is given back, matching or not; the attributes wait until after
    // the loop, whose condition reads cFuncs.
    info->ReleaseFuncDesc(function);
  }
  info->ReleaseTypeAttr(attributes);
  return answer;
}

class TypeInformationTest : public ServerSession {};

// Goes from the type information to the object: each listed member must resolve to its DISPID on
// both. A member the object answers but doesn't list would not show up here.
TEST_F(TypeInformationTest, EveryObjectIsNamedAfterItsTypeAndListsWhatItAnswers) {
  SheetObjects objects = AddSheetWithCells();
  struct Case {
    const char16_t* name;
    ComPtr<IDispatch> object;
  };
  const Case cases[] = {
      {u"Application", application},
      {u"Workbooks", MemberObject(application.Get(), kWorkbooks)},
      {u"Workbook", objects.workbook},
      {u"Worksheets", MemberObject(objects.workbook.Get(), kWorksheets)},
      {u"Worksheet", objects.sheet},
      {u"Range", objects.cells},
      {u"Range", MemberObject(objects.cells.Get(), kItem, {Value::Integer(2), Value::Integer(3)})},
      {u"Window", MemberObject(application.Get(), kActiveWindow)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    ASSERT_TRUE(c.object);
    ComPtr<ITypeInfo> info = TypeInfoOf(c.object.Get());
    ASSERT_TRUE(info);
    EXPECT_EQ(TypeName(info.Get()), c.name);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    EXPECT_GT(attributes->cFuncs, 0);
    // Each member listed is found by its name, in the type information and
    // on the object, with the DISPID it is listed with.
    for (UINT i = 0; i < attributes->cFuncs; ++i) {
      FUNCDESC* function = nullptr;
      ASSERT_EQ(info->GetFuncDesc(i, &function), S_OK);
      std::vector<std::u16string> names = Names(info.Get(), function->memid);
      ASSERT_FALSE(names.empty());
      std::u16string name = names[0];
      // GetIDsOfNames takes pointers to mutable characters, hence the local copy of the name.
      OLECHAR* asked = name.data();
      DISPID byObject = 0, byInfo = 0;
      EXPECT_EQ(c.object->GetIDsOfNames(IID_NULL, &asked, 1, LOCALE_USER_DEFAULT, &byObject), S_OK);
      EXPECT_EQ(info->GetIDsOfNames(&asked, 1, &byInfo), S_OK);
      EXPECT_EQ(byObject, function->memid);
      EXPECT_EQ(byInfo, function->memid);
      info->ReleaseFuncDesc(function);
    }
    FUNCDESC* beyond = reinterpret_cast<FUNCDESC*>(1);
    // Valid indices end at cFuncs - 1, so cFuncs is the first one out of range. It is read from
    // the attributes, which are therefore released only afterwards.
    EXPECT_EQ(info->GetFuncDesc(attributes->cFuncs, &beyond), TYPE_E_ELEMENTNOTFOUND);
    info->ReleaseTypeAttr(attributes);
    ITypeInfo* second = nullptr;
    EXPECT_EQ(c.object->GetTypeInfo(1, LOCALE_USER_DEFAULT, &second), DISP_E_BADINDEX);
    EXPECT_EQ(second, nullptr);
  }
}

TEST_F(TypeInformationTest, MembersAreDescribedWithKindsParametersAndResults) {
  SheetObjects objects = AddSheetWithCells();
  ComPtr<ITypeInfo> workbooks = TypeInfoOf(MemberObject(application.Get(), kWorkbooks).Get());
  ComPtr<ITypeInfo> range = TypeInfoOf(objects.cells.Get());
  ASSERT_TRUE(workbooks && range);

  Description add = Describe(workbooks.Get(), kAdd, INVOKE_FUNC);
  ASSERT_TRUE(add.found);
  EXPECT_EQ(add.result, VT_DISPATCH);
  // Comparing whole vectors also checks the number of parameters: exactly one here, and it may be
  // left out.
  EXPECT_EQ(add.optional, std::vector<bool>{true});
  EXPECT_EQ(Names(workbooks.Get(), kAdd), (std::vector<std::u16string>{u"Add", u"Template"}));

  Description count = Describe(workbooks.Get(), kCount, INVOKE_PROPERTYGET);
  ASSERT_TRUE(count.found);
  EXPECT_EQ(count.result, VT_I4);
  EXPECT_TRUE(count.parameterTypes.empty());

  Description item = Describe(workbooks.Get(), kItem, INVOKE_PROPERTYGET);
  ASSERT_TRUE(item.found);
  EXPECT_EQ(item.optional, std::vector<bool>{false});

  // A property with both kinds is listed twice; the put takes the value last.
  Description get = Describe(range.Get(), kValue, INVOKE_PROPERTYGET);
  Description put = Describe(range.Get(), kValue, INVOKE_PROPERTYPUT);
  ASSERT_TRUE(get.found && put.found);
  EXPECT_EQ(get.result, VT_VARIANT);
  EXPECT_EQ(get.optional, std::vector<bool>{true});
  // One more parameter than the get has: the optional argument first, then the required new value.
  EXPECT_EQ(put.parameterTypes, (std::vector<VARTYPE>{VT_VARIANT, VT_VARIANT}));
  EXPECT_EQ(put.optional, (std::vector<bool>{true, false}));
}

TEST_F(TypeInformationTest, NamesResolveAsTheObjectResolvesThem) {
  // The temporary sheet objects are released at the end of this statement, so the type information
  // is used from here on through its own reference.
  ComPtr<ITypeInfo> range = TypeInfoOf(AddSheetWithCells().cells.Get());
  ASSERT_TRUE(range);
  // The first name is looked up as the member, the rest as its parameters, and the odd capitals
  // show that case is ignored.
  std::u16string member = u"iTEM", first = u"rowindex", unknown = u"Nothing", second = u"COLUMNINDEX";
  OLECHAR* names[] = {member.data(), first.data(), unknown.data(), second.data()};
  DISPID ids[4] = {};
  // One unknown name fails the whole call, yet the others are still resolved: the member to its
  // DISPID, the parameters to their positions 0 and 1, the unknown one to DISPID_UNKNOWN.
  EXPECT_EQ(range->GetIDsOfNames(names, 4, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], kItem);
  EXPECT_EQ(ids[1], 0);
  EXPECT_EQ(ids[2], DISPID_UNKNOWN);
  EXPECT_EQ(ids[3], 1);
  OLECHAR* none[] = {unknown.data()};
  EXPECT_EQ(range->GetIDsOfNames(none, 1, ids), DISP_E_UNKNOWNNAME);
  BSTR name = nullptr;
  UINT count = 0;
  EXPECT_EQ(range->GetNames(0x7FFF, &name, 1, &count), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(count, 0u);
  // A member's documentation is its name.
  EXPECT_EQ(range->GetDocumentation(kValue, &name, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(Taken(name), u"Value");
}

}  // namespace
}  // namespace spreadsheet_test
