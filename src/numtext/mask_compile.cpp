#include "mask_compile.h"

namespace numtext {

namespace {

class MaskCompiler {
 public:
  explicit MaskCompiler(MaskTemplate& output) : template_(output) {}

  void Compile(std::string_view section) {
    size_t i = 0;
    while (i < section.size()) i = Step(section, i);
    if (exponentBegun_ && template_.exponentPlaces == 0) template_.exponentMode = ExponentMode::kNone;
  }

 private:
  // Handles the character at i; gives the index of the next one to read.
  size_t Step(std::string_view section, size_t i) {
    const char c = section[i];
    const bool last = i + 1 == section.size();
    const bool afterPlace = afterPlace_;
    afterPlace_ = false;
    switch (c) {
      case '#':
        AddPlace(hasFill_ ? MaskItemKind::kPaddedPlace : MaskItemKind::kOptionalPlace, fill_);
        return i + 1;
      case '0':
        if (!exponentBegun_) ++template_.zeroPlaces;
        AddPlace(MaskItemKind::kPaddedPlace, '0');
        return i + 1;
      case '*':
        if (last) {
          AddLiteral('*');
          return i + 1;
        }
        fill_ = section[i + 1];
        hasFill_ = true;
        AddPlace(MaskItemKind::kPaddedPlace, fill_);
        AddPlace(MaskItemKind::kPaddedPlace, fill_);
        return i + 2;
      case '.':
        AddLiteral('.');
        if (!exponentBegun_) pointSeen_ = true;
        return i + 1;
      case ',':
        if (afterPlace && !exponentBegun_) {
          template_.grouping = true;
        } else {
          AddLiteral(',');
        }
        return i + 1;
      case '%':
        if (afterPlace) {
          template_.percent = true;
          AddLiteral('%');
        }
        return i + 1;
      case 'E':
      case 'e':
        return Exponent(section, i);
      case '"': {
        size_t j = i + 1;
        for (; j < section.size() && section[j] != '"'; ++j) AddLiteral(section[j]);
        return j + 1;
      }
      case '\\':
        if (!last) AddLiteral(section[i + 1]);
        return i + 2;
      case '-':
      case '+':
      case '(':
      case ')':
      case '$':
      case ' ':
        AddLiteral(c);
        return i + 1;
      default:
        return i + 1;
    }
  }

  size_t Exponent(std::string_view section, size_t i) {
    if (exponentBegun_ || template_.integerPlaces + template_.fractionPlaces == 0) return i + 1;
    AddLiteral(section[i]);
    if (i + 1 < section.size() && (section[i + 1] == '+' || section[i + 1] == '-')) {
      exponentBegun_ = true;
      template_.exponentMode = section[i + 1] == '+' ? ExponentMode::kPlus : ExponentMode::kMinus;
      template_.exponentSplit = template_.itemCount;
      return i + 2;
    }
    return i + 1;
  }

  void AddPlace(MaskItemKind kind, char pad) {
    AddItem({kind, '\0', pad});
    if (exponentBegun_) {
      ++template_.exponentPlaces;
    } else if (pointSeen_) {
      ++template_.fractionPlaces;
    } else {
      ++template_.integerPlaces;
    }
    afterPlace_ = true;
  }

  void AddLiteral(char c) { AddItem({MaskItemKind::kLiteral, c, '\0'}); }

  void AddItem(MaskItem item) { template_.items[template_.itemCount++] = item; }

  MaskTemplate& template_;
  bool hasFill_ = false;
  char fill_ = '\0';
  bool afterPlace_ = false;
  bool pointSeen_ = false;
  bool exponentBegun_ = false;
};

}  // namespace

MaskTemplate CompileMaskSection(std::string_view section) {
  MaskTemplate result;
  // Not substr: its range check would need the C++ library in the Windows program.
  const size_t length = section.size() < kMaxMaskItems ? section.size() : static_cast<size_t>(kMaxMaskItems);
  MaskCompiler(result).Compile(std::string_view(section.data(), length));
  return result;
}

}  // namespace numtext
