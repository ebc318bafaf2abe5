/*
 * Exposes one border edge to clients by tying each property name and dispid to template members of
 * BorderObject. A property's get and put rows share one dispid and differ only in kind, and the
 * property is a template argument, so one Get and one Put serve all four.
 */
#include "border_object.h"

#include <string>

#include "dispids.h"

namespace model {
namespace {

using P = BorderProperty;
constexpr Member<BorderObject> kTable[] = {
    {{"LineStyle", dispid::kLineStyle, kGet, {}, VT_VARIANT}, &BorderObject::Get<P::kLineStyle>},
    {{"LineStyle", dispid::kLineStyle, kPut, {}, VT_VARIANT}, &BorderObject::Put<P::kLineStyle>},
    {{"Weight", dispid::kWeight, kGet, {}, VT_VARIANT}, &BorderObject::Get<P::kWeight>},
    {{"Weight", dispid::kWeight, kPut, {}, VT_VARIANT}, &BorderObject::Put<P::kWeight>},
    {{"Color", dispid::kColor, kGet, {}, VT_VARIANT}, &BorderObject::Get<P::kColor>},
    {{"Color", dispid::kColor, kPut, {}, VT_VARIANT}, &BorderObject::Put<P::kColor>},
    {{"ColorIndex", dispid::kColorIndex, kGet, {}, VT_VARIANT}, &BorderObject::Get<P::kColorIndex>},
    {{"ColorIndex", dispid::kColorIndex, kPut, {}, VT_VARIANT}, &BorderObject::Put<P::kColorIndex>},
};

}  // namespace

const std::span<const Member<BorderObject>> BorderObject::kMembers = kTable;

// The edge appears as its number, so a top edge ends in "8". Decimal digits are ASCII, so widening
// them one by one is exact.
std::u16string BorderObject::TraceName() const {
  std::string edge = std::to_string(static_cast<int32_t>(edge_));
  return u"Border " + target_.Name() + u" " + std::u16string(edge.begin(), edge.end());
}

}  // namespace model
