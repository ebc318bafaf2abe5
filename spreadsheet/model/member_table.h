// The dispatch table of an automation object: one row per member and kind.
#pragma once

#include "platform.h"

namespace model {

class MemberCall;

inline constexpr WORD kMethod = DISPATCH_METHOD;
inline constexpr WORD kGet = DISPATCH_PROPERTYGET;
inline constexpr WORD kPut = DISPATCH_PROPERTYPUT;

struct MemberShape {
  const char* name;  // for GetIDsOfNames
  DISPID id;
  WORD kind;  // kMethod, kGet or kPut
  unsigned minArguments;  // positional arguments, the value of a put not counted
  unsigned maxArguments;
};

template <class Object>
struct Member {
  MemberShape shape;
  HRESULT (Object::*handler)(MemberCall& call);
};

// Whether a row serves a call of this kind. Methods and gets answer a client
// that sets both flags; a put must be a plain DISPATCH_PROPERTYPUT.
inline bool ServesKind(const MemberShape& shape, WORD kind) {
  if (shape.kind == kPut) return kind == kPut;
  if (kind & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) return false;
  return (kind & shape.kind) != 0;
}

}  // namespace model
