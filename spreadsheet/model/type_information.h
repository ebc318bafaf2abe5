// The ITypeInfo an automation object answers GetTypeInfo with: built from
// its member table by the system's CreateDispTypeInfo, named after the
// object's type (what VBScript's TypeName reads), with the table's optional
// parameters flagged and names resolved as the object's GetIDsOfNames does.
#pragma once

#include "member_table.h"
#include "platform.h"

namespace model {

HRESULT MakeTypeInformation(const MemberShapes& shapes, const char16_t* typeName, LCID locale, ITypeInfo** info);

}  // namespace model
