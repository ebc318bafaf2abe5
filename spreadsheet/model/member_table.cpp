#include "member_table.h"

namespace model {
namespace {

char16_t FoldCase(char16_t unit) { return (unit >= u'a' && unit <= u'z') ? unit - u'a' + u'A' : unit; }

// Member and parameter names are ASCII; a client's spelling may be in any case.
bool NameIs(const char* name, const OLECHAR* candidate) {
  if (candidate == nullptr) return false;
  for (;; ++name, ++candidate) {
    if (FoldCase(static_cast<char16_t>(*name)) != FoldCase(static_cast<char16_t>(*candidate))) return false;
    if (*name == 0) return true;
  }
}

bool TakesObject(const MemberShape& shape) { return shape.type == VT_DISPATCH; }

// A get without parameters whose result is an object hands arguments on.
bool Forwards(const MemberShape& shape) {
  return shape.kind == kGet && shape.parameters.empty() && TakesObject(shape);
}

bool Serves(const MemberShape& shape, WORD kind) {
  bool put = (kind & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  if (shape.kind == kPut) {
    // A put by reference alone is for members that take an object; a client
    // that sets both flags lets the server choose.
    return put && ((kind & DISPATCH_PROPERTYPUT) || TakesObject(shape));
  }
  if (put) return false;
  if (shape.kind == kGet) return (kind & DISPATCH_PROPERTYGET) != 0;
  // A method with nothing required also answers a plain property get.
  return (kind & DISPATCH_METHOD) || ((kind & DISPATCH_PROPERTYGET) && shape.RequiredCount() == 0);
}

}  // namespace

Resolution ResolveMember(const MemberShapes& shapes, DISPID id, WORD kind, unsigned arguments) {
  Resolution getter;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const MemberShape& shape = shapes[i];
    if (shape.id != id) continue;
    if (Serves(shape, kind)) {
      bool forward = shape.kind == kGet && Forwards(shape) && arguments > 0;
      return {i, true, forward};
    }
    if (Forwards(shape)) getter = {i, true, true};
  }
  // A put with no row of its own is a put on the default member of what the
  // get gives: ws.Cells(2, 3) = 5.
  if (getter.found && (kind & DISPATCH_PROPERTYPUT)) return getter;
  return {};
}

HRESULT IdsOfNames(const MemberShapes& shapes, const OLECHAR* const* names, UINT count, DISPID* ids) {
  for (UINT i = 0; i < count; ++i) {
    if (names[i] == nullptr) return E_INVALIDARG;
    ids[i] = DISPID_UNKNOWN;
  }
  // The parameters named after the member are those of its first row that has any.
  const MemberShape* member = nullptr;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const MemberShape& shape = shapes[i];
    if (!NameIs(shape.name, names[0])) continue;
    if (member == nullptr || (member->parameters.empty() && !shape.parameters.empty())) member = &shape;
  }
  if (member == nullptr) return DISP_E_UNKNOWNNAME;
  ids[0] = member->id;
  bool allKnown = true;
  for (UINT i = 1; i < count; ++i) {
    for (std::size_t k = 0; k < member->parameters.size(); ++k) {
      if (NameIs(member->parameters[k].name, names[i])) ids[i] = static_cast<DISPID>(k);
    }
    allKnown = allKnown && ids[i] != DISPID_UNKNOWN;
  }
  return allKnown ? S_OK : DISP_E_UNKNOWNNAME;
}

}  // namespace model
