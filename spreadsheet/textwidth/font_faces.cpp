#include "textwidth/font_faces.h"

#include <algorithm>

namespace textwidth {
namespace {

struct NamedFace {
  std::u16string_view name;
  Face face;
};

// Each face under its own name, the fonts whose widths it copies, and the names
// fontconfig gives the same face.
constexpr NamedFace kNamedFaces[] = {
    {u"arial", Face::kLiberationSans},        {u"helvetica", Face::kLiberationSans},
    {u"liberation sans", Face::kLiberationSans}, {u"arimo", Face::kLiberationSans},
    {u"times new roman", Face::kLiberationSerif}, {u"times", Face::kLiberationSerif},
    {u"liberation serif", Face::kLiberationSerif}, {u"tinos", Face::kLiberationSerif},
    {u"courier new", Face::kLiberationMono},   {u"courier", Face::kLiberationMono},
    {u"liberation mono", Face::kLiberationMono}, {u"cousine", Face::kLiberationMono},
    {u"calibri", Face::kCarlito},              {u"carlito", Face::kCarlito},
    {u"cambria", Face::kCaladea},              {u"caladea", Face::kCaladea},
};

bool SameName(std::u16string_view name, std::u16string_view lower) {
  return std::equal(name.begin(), name.end(), lower.begin(), lower.end(), [](char16_t a, char16_t b) {
    return (a >= u'A' && a <= u'Z' ? static_cast<char16_t>(a - u'A' + u'a') : a) == b;
  });
}

}  // namespace

Face FaceOf(std::u16string_view fontName) {
  for (const NamedFace& named : kNamedFaces) {
    if (SameName(fontName, named.name)) return named.face;
  }
  return Face::kDejaVuSans;
}

const char* FamilyOf(Face face) {
  switch (face) {
    case Face::kLiberationSans: return "Liberation Sans";
    case Face::kLiberationSerif: return "Liberation Serif";
    case Face::kLiberationMono: return "Liberation Mono";
    case Face::kCarlito: return "Carlito";
    case Face::kCaladea: return "Caladea";
    case Face::kDejaVuSans: break;
  }
  return "DejaVu Sans";
}

}  // namespace textwidth
