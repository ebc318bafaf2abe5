// One format property of the object model described once: how it reads from a cell's format
// and how a put's value changes one. Font, Interior, Border and Range give their properties
// from such descriptions, each get and put through the same two functions.
#pragma once

#include <string_view>

#include "cell_styling.h"
#include "color_values.h"

namespace model {

// What `parse` gives for a value outside the property's range.
inline constexpr HRESULT kNotTaken = S_FALSE;

template <class Part>
struct FormatProperty {
  std::u16string_view name;
  FormatValue (*read)(const Part& part);
  // Reads the put's value into the change it asks for; kNotTaken for a value the property
  // does not take, a coercion's error for one of the wrong type.
  HRESULT (*parse)(MemberCall& call, std::function<void(Part&)>& change);
};

// A part of a cell's format (its font, its fill, one of its borders) that an object shows.
template <class Part>
using PartOf = std::function<Part&(xls::CellFormat&)>;

// The property's reading over the target, through `part`.
template <class Part>
HRESULT GetFormatProperty(MemberCall& call, const FormatTarget& target, const FormatProperty<Part>& property,
                          const std::function<const Part&(const xls::CellFormat&)>& part) {
  return target.Read(call, [&](const xls::CellFormat& format) { return property.read(part(format)); });
}

// Changes the part of every cell of the target as the put's value says; a value the property
// does not take raises the application's error and changes nothing.
template <class Part>
HRESULT PutFormatProperty(MemberCall& call, const FormatTarget& target, const FormatProperty<Part>& property,
                          std::u16string_view object, const PartOf<Part>& part) {
  if (!target.Lock()) return call.Raise(kClosedDocument);
  std::function<void(Part&)> change;
  HRESULT hr = property.parse(call, change);
  if (hr == kNotTaken) return RaiseUnableToSet(call, property.name, object);
  if (FAILED(hr)) return hr;
  return target.Change(call, [&](xls::CellFormat& format) { change(part(format)); });
}

// The reading and parsing of a property that is one boolean member of its part.
template <class Part, bool Part::*flag>
FormatValue ReadFlag(const Part& part) {
  return part.*flag;
}
template <class Part, bool Part::*flag>
HRESULT ParseFlag(MemberCall& call, std::function<void(Part&)>& change) {
  bool value = false;
  if (HRESULT hr = call.ReadValueBoolean(value); FAILED(hr)) return hr;
  change = [value](Part& part) { part.*flag = value; };
  return S_OK;
}

// Color and ColorIndex of a part whose automatic colour shows as black (a font, a border).
template <class Part, xls::Rgb Part::*color>
FormatValue ReadColorOf(const Part& part) {
  return ColorOf(part.*color);
}
template <class Part, xls::Rgb Part::*color>
FormatValue ReadColorIndexOf(const Part& part) {
  return ColorIndexOf(part.*color);
}
template <class Part, xls::Rgb Part::*color>
HRESULT ParseColorOf(MemberCall& call, std::function<void(Part&)>& change) {
  xls::Rgb value = 0;
  if (HRESULT hr = ReadColor(call, value); hr != S_OK) return hr;
  change = [value](Part& part) { part.*color = value; };
  return S_OK;
}
template <class Part, xls::Rgb Part::*color>
HRESULT ParseColorIndexOf(MemberCall& call, std::function<void(Part&)>& change) {
  xls::Rgb value = 0;
  bool none = false;
  if (HRESULT hr = ReadColorIndex(call, value, none); hr != S_OK) return hr;
  change = [value](Part& part) { part.*color = value; };
  return S_OK;
}

}  // namespace model
