// The member table of an automation object: one row per member and kind,
// describing it once for dispatch, names, named and omitted arguments,
// default-member forwarding and type information.
#pragma once

#include <cstddef>
#include <span>

#include "dispids.h"
#include "platform.h"

namespace model {

class MemberCall;

inline constexpr WORD kMethod = DISPATCH_METHOD;
inline constexpr WORD kGet = DISPATCH_PROPERTYGET;
inline constexpr WORD kPut = DISPATCH_PROPERTYPUT;

struct Parameter {
  const char* name;
  VARTYPE type = VT_VARIANT;
  bool optional = false;
  // What an omitted optional argument stands for; VT_EMPTY when it has no
  // default, and the handler sees it missing (VT_ERROR DISP_E_PARAMNOTFOUND).
  VARTYPE defaultType = VT_EMPTY;
  double defaultValue = 0;
};

// Shorthands for table rows.
constexpr Parameter Required(const char* name, VARTYPE type = VT_VARIANT) { return {name, type}; }
constexpr Parameter Optional(const char* name, VARTYPE type = VT_VARIANT) { return {name, type, true}; }
constexpr Parameter OptionalWithDefault(const char* name, VARTYPE type, double value) {
  return {name, type, true, type, value};
}

struct MemberShape {
  const char* name;
  DISPID id;
  WORD kind;  // kMethod, kGet or kPut
  // A put's parameters are its get's; its value is not among them.
  std::span<const Parameter> parameters;
  // A get's or method's result (VT_EMPTY for none, VT_DISPATCH for an
  // object), a put's value.
  VARTYPE type;

  std::size_t RequiredCount() const {
    std::size_t count = 0;
    for (const Parameter& parameter : parameters) count += parameter.optional ? 0 : 1;
    return count;
  }
};

template <class Object>
struct Member {
  MemberShape shape;
  HRESULT (Object::*handler)(MemberCall& call);
};

// The rows of any object's table, seen as their shapes.
class MemberShapes {
 public:
  template <class Object>
  static MemberShapes Of(std::span<const Member<Object>> rows) {
    return MemberShapes(rows.data(), rows.size(),
                        [](const void* table, std::size_t i) -> const MemberShape& {
                          return static_cast<const Member<Object>*>(table)[i].shape;
                        });
  }

  std::size_t size() const { return count_; }
  const MemberShape& operator[](std::size_t i) const { return at_(rows_, i); }

 private:
  using At = const MemberShape& (*)(const void*, std::size_t);
  MemberShapes(const void* rows, std::size_t count, At at) : rows_(rows), count_(count), at_(at) {}

  const void* rows_;
  std::size_t count_;
  At at_;
};

// How a call of `kind` with `positional` positional arguments (a put's value
// not counted) is served: by a row, or by a parameterless property get whose
// object's default member takes the call.
struct Resolution {
  std::size_t row = 0;
  bool found = false;
  bool forward = false;
};
Resolution ResolveMember(const MemberShapes& shapes, DISPID id, WORD kind, unsigned arguments);

// The member's DISPID and its parameters' (their positions) for
// GetIDsOfNames, ignoring case; DISP_E_UNKNOWNNAME with DISPID_UNKNOWN in
// exactly the unknown slots.
HRESULT IdsOfNames(const MemberShapes& shapes, const OLECHAR* const* names, UINT count, DISPID* ids);

}  // namespace model
