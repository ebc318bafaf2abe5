// CreateDispTypeInfo: a coclass whose one implemented interface describes
// the members it was given, with their DISPIDs, kinds, parameters and
// results, as clients read them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform.h"

namespace {

using OleText = std::basic_string<OLECHAR>;

// Widens character by character, which is right for ASCII only. The returned string owns the text,
// so it must outlive any pointer taken from data().
OleText Ole(const std::string& ascii) { return OleText(ascii.begin(), ascii.end()); }

// Two members: a method taking two parameters, and a parameterless get.
struct Fixture {
  // The strings are declared first because the tables below store pointers into them, and members
  // are initialised in order of declaration. A copied Fixture would still point into the original,
  // so use it where it was made.
  OleText first = Ole("First"), second = Ole("Second"), method = Ole("Move"), property = Ole("Size");
  PARAMDATA parameters[2] = {{first.data(), VT_I4}, {second.data(), VT_BSTR}};
  // The numbers after the parameters are the DISPID and the slot in the function table: Move has
  // DISPID 0x10 and slot 7. The 2 after the calling convention is the parameter count and must
  // match the array.
  METHODDATA methods[2] = {{method.data(), parameters, 0x10, 7, CC_STDCALL, 2, DISPATCH_METHOD, VT_DISPATCH},
                           {property.data(), nullptr, 0x20, 8, CC_STDCALL, 0, DISPATCH_PROPERTYGET, VT_R8}};
  INTERFACEDATA data = {methods, 2};
};

// Releases the type info when the scope ends, including when a failed ASSERT leaves the test
// early.
struct TypeInfoRef {
  ITypeInfo* info = nullptr;
  ~TypeInfoRef() {
    if (info != nullptr) info->Release();
  }
};

// Takes ownership of the BSTR and frees it, so each string may be passed in only once. Narrowing
// to char keeps ASCII names intact.
std::string Taken(BSTR text) {
  std::string copy(text, text + SysStringLen(text));
  SysFreeString(text);
  return copy;
}

TEST(DispTypeInfo, IsAClassImplementingTheInterfaceOfTheMembers) {
  Fixture fixture;
  TypeInfoRef coclass, members;
  ASSERT_EQ(CreateDispTypeInfo(&fixture.data, LOCALE_SYSTEM_DEFAULT, &coclass.info), S_OK);
  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(coclass.info->GetTypeAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->typekind, TKIND_COCLASS);
  EXPECT_EQ(attributes->cImplTypes, 1);
  EXPECT_EQ(attributes->cFuncs, 0);
  coclass.info->ReleaseTypeAttr(attributes);
  // The members are reached in two steps: the coclass gives a reference for its implemented type,
  // and the same coclass turns that reference into a type info.
  HREFTYPE reference = 0;
  ASSERT_EQ(coclass.info->GetRefTypeOfImplType(0, &reference), S_OK);
  ASSERT_EQ(coclass.info->GetRefTypeInfo(reference, &members.info), S_OK);
  EXPECT_EQ(coclass.info->GetRefTypeOfImplType(1, &reference), TYPE_E_ELEMENTNOTFOUND);

  ASSERT_EQ(members.info->GetTypeAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->typekind, TKIND_INTERFACE);
  EXPECT_EQ(attributes->cFuncs, 2);
  members.info->ReleaseTypeAttr(attributes);

  struct Expected {
    MEMBERID id;
    INVOKEKIND kind;
    std::vector<VARTYPE> parameters;
    VARTYPE result;
    SHORT slot;
  };
  const Expected expected[] = {
      {0x10, INVOKE_FUNC, {VT_I4, VT_BSTR}, VT_DISPATCH, 7},
      {0x20, INVOKE_PROPERTYGET, {}, VT_R8, 8},
  };
  for (UINT i = 0; i < 2; ++i) {
    FUNCDESC* function = nullptr;
    ASSERT_EQ(members.info->GetFuncDesc(i, &function), S_OK) << "function " << i;
    EXPECT_EQ(function->memid, expected[i].id) << "function " << i;
    EXPECT_EQ(function->invkind, expected[i].kind) << "function " << i;
    EXPECT_EQ(function->callconv, CC_STDCALL) << "function " << i;
    EXPECT_EQ(function->elemdescFunc.tdesc.vt, expected[i].result) << "function " << i;
    // oVft is an offset in bytes, not a slot number: with 8-byte pointers slot 7 becomes 56 and
    // slot 8 becomes 64.
    EXPECT_EQ(function->oVft, static_cast<SHORT>(expected[i].slot * sizeof(void*))) << "function " << i;
    std::vector<VARTYPE> parameters;
    for (SHORT k = 0; k < function->cParams; ++k) parameters.push_back(function->lprgelemdescParam[k].tdesc.vt);
    EXPECT_EQ(parameters, expected[i].parameters) << "function " << i;
    // The description belongs to the type info and goes back to it, after the parameter types have
    // been copied out.
    members.info->ReleaseFuncDesc(function);
  }
  // Two functions have the indexes 0 and 1, so 2 is the first one out of range.
  FUNCDESC* beyond = nullptr;
  EXPECT_EQ(members.info->GetFuncDesc(2, &beyond), TYPE_E_ELEMENTNOTFOUND);
}

TEST(DispTypeInfo, NamesTheMembersAndTheirParameters) {
  Fixture fixture;
  TypeInfoRef coclass, members;
  ASSERT_EQ(CreateDispTypeInfo(&fixture.data, LOCALE_SYSTEM_DEFAULT, &coclass.info), S_OK);
  HREFTYPE reference = 0;
  ASSERT_EQ(coclass.info->GetRefTypeOfImplType(0, &reference), S_OK);
  ASSERT_EQ(coclass.info->GetRefTypeInfo(reference, &members.info), S_OK);

  BSTR names[3] = {};
  UINT count = 0;
  // The member's own name comes first and its parameters follow in order, so a method with two
  // parameters fills all three places. The caller owns each string and frees it through Taken.
  ASSERT_EQ(members.info->GetNames(0x10, names, 3, &count), S_OK);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(Taken(names[0]), "Move");
  EXPECT_EQ(Taken(names[1]), "First");
  EXPECT_EQ(Taken(names[2]), "Second");
  // No more names than asked for.
  ASSERT_EQ(members.info->GetNames(0x10, names, 1, &count), S_OK);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(Taken(names[0]), "Move");
  EXPECT_EQ(members.info->GetNames(0x30, names, 3, &count), TYPE_E_ELEMENTNOTFOUND);

  BSTR name = nullptr;
  ASSERT_EQ(members.info->GetDocumentation(0x20, &name, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(Taken(name), "Size");

  // The lower-case spelling must find Size, as names are matched without regard to case. Both
  // strings are kept in variables because asked holds only pointers to their text.
  OleText size = Ole("size"), none = Ole("None");
  OLECHAR* asked[] = {size.data()};
  MEMBERID id = 0;
  EXPECT_EQ(members.info->GetIDsOfNames(asked, 1, &id), S_OK);
  EXPECT_EQ(id, 0x20);
  asked[0] = none.data();
  EXPECT_EQ(members.info->GetIDsOfNames(asked, 1, &id), DISP_E_UNKNOWNNAME);
}

}  // namespace
