/*
 * Exposes the borders of a range as a collection. Item turns an index into an Edge and returns a
 * new BorderObject over the same sheet and area, while the format properties go through the
 * header's templates to all four sides of every cell. Item and Count both need the sheet to be
 * open still.
 */
#include "borders_object.h"

#include "border_object.h"
#include "dispids.h"

namespace model {
namespace {

constexpr Parameter kItemParameters[] = {Required("Index")};

using P = BorderProperty;
// Item and the default member share one handler, so Borders(8) and Borders.Item(8) give the same
// top edge.
constexpr Member<BordersObject> kTable[] = {
    {{"Item", dispid::kItem, kGet, kItemParameters, VT_DISPATCH}, &BordersObject::GetItem},
    {{"_Default", kDefaultMember, kGet, kItemParameters, VT_DISPATCH}, &BordersObject::GetItem},
    {{"Count", dispid::kCount, kGet, {}, VT_I4}, &BordersObject::GetCount},
    {{"LineStyle", dispid::kLineStyle, kGet, {}, VT_VARIANT}, &BordersObject::Get<P::kLineStyle>},
    {{"LineStyle", dispid::kLineStyle, kPut, {}, VT_VARIANT}, &BordersObject::Put<P::kLineStyle>},
    {{"Weight", dispid::kWeight, kGet, {}, VT_VARIANT}, &BordersObject::Get<P::kWeight>},
    {{"Weight", dispid::kWeight, kPut, {}, VT_VARIANT}, &BordersObject::Put<P::kWeight>},
    {{"Color", dispid::kColor, kGet, {}, VT_VARIANT}, &BordersObject::Get<P::kColor>},
    {{"Color", dispid::kColor, kPut, {}, VT_VARIANT}, &BordersObject::Put<P::kColor>},
    {{"ColorIndex", dispid::kColorIndex, kGet, {}, VT_VARIANT}, &BordersObject::Get<P::kColorIndex>},
    {{"ColorIndex", dispid::kColorIndex, kPut, {}, VT_VARIANT}, &BordersObject::Put<P::kColorIndex>},
};

// The edges Item takes: the four outer edges and the two inside.
constexpr int32_t kEdgeCount = 6;

}  // namespace

const std::span<const Member<BordersObject>> BordersObject::kMembers = kTable;

HRESULT BordersObject::GetItem(MemberCall& call) {
  // The locked pointer is kept in a local, which holds the sheet alive until the new object has
  // been built from it.
  auto sheet = target_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  int32_t index = 0;
  if (HRESULT hr = call.ReadInteger(0, index); FAILED(hr)) return hr;
  std::optional<Edge> edge = EdgeOf(index);
  // An index that is a proper integer but names no edge, such as 13, ends here; an argument that
  // cannot be read as an integer has already returned its own error.
  if (!edge) return call.Raise(u"Unable to get the Item property of the Borders class");
  return call.ReturnObject(MakeObject<BorderObject>(SharedApplication(), sheet, target_.Area(), *edge));
}

// The count does not depend on the size of the range: a single cell also reports six.
HRESULT BordersObject::GetCount(MemberCall& call) {
  if (!target_.Lock()) return call.Raise(kClosedDocument);
  return call.ReturnInteger(kEdgeCount);
}

}  // namespace model
