// The ITypeInfo an automation object answers GetTypeInfo with: built from
// its member table by the system's CreateDispTypeInfo, named after the
// object's type (what VBScript's TypeName reads), with the table's optional
// parameters flagged and names resolved as the object's GetIDsOfNames does.
#pragma once

#include <utility>
#include <vector>

#include "member_table.h"
#include "platform/com_ptr.h"
#include "platform.h"

namespace model {

HRESULT MakeTypeInformation(const MemberShapes& shapes, const char16_t* typeName, LCID locale, ITypeInfo** info);

// The type information of one type of object, made once a locale and handed
// to every object of the type: objects that give the same ITypeInfo are of
// one type, which lets a client across processes keep what it learnt of
// one object for all. Like the objects, used by one thread at a time.
class SharedTypeInformation {
 public:
  HRESULT Get(const MemberShapes& shapes, const char16_t* typeName, LCID locale, ITypeInfo** info);

 private:
  std::vector<std::pair<LCID, platform::ComPtr<ITypeInfo>>> made_;
};

}  // namespace model
