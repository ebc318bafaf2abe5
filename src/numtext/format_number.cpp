#include "numtext/format_number.h"

#include <cstring>
#include <string_view>

#include "mask_compile.h"
#include "mask_section.h"
#include "numtext/mask_digits.h"
#include "numtext/plain_number_text.h"

namespace numtext {

namespace {

// The one-character source a pending sign becomes.
constexpr char kMinusSign[] = {'-'};

// A text built from its right end towards its left.
class ReverseText {
 public:
  void Prepend(char c) { chars_[--begin_] = c; }
  const char* Data() const { return chars_ + begin_; }
  int Length() const { return kLongestFormattedText - begin_; }

 private:
  char chars_[kLongestFormattedText];
  int begin_ = kLongestFormattedText;
};

// Characters handed to the places, taken from the right end.
struct Source {
  const char* chars;
  int length;

  bool Empty() const { return length == 0; }
  char Take() { return chars[--length]; }
  char Next() const { return chars[length - 1]; }
};

bool IsPadded(const MaskItem& item, char pad) { return item.kind == MaskItemKind::kPaddedPlace && item.pad == pad; }

// Fills the mantissa's items from the last to the first with the digit
// string, taken from its right end: digits, pads, group separators and the sign.
class MantissaRenderer {
 public:
  MantissaRenderer(const MaskTemplate& maskTemplate, const MaskDigits& digits, ReverseText& out)
      : template_(maskTemplate),
        out_(out),
        integers_(maskTemplate.integerPlaces),
        fractions_(maskTemplate.fractionPlaces),
        zeros_(maskTemplate.zeroPlaces),
        source_{digits.Digits(), digits.length},
        minusPending_(digits.minusPending),
        suppressZeros_(fractions_ > 0 && digits.Digits()[digits.length - 1] == '0'),
        end_(maskTemplate.exponentMode == ExponentMode::kNone ? maskTemplate.itemCount : maskTemplate.exponentSplit),
        firstPlace_(FirstPlace()),
        signStop_(LeftmostZeroPaddedIntegerPlace()) {}

  void Render() {
    for (int n = end_ - 1; n >= 0; --n) {
      const MaskItem& item = template_.items[n];
      if (item.kind == MaskItemKind::kLiteral) {
        out_.Prepend(item.shown);
      } else if (!source_.Empty()) {
        PlaceTakingCharacter(item);
      } else if (minusPending_ && n < signStop_) {
        source_ = {kMinusSign, 1};
        minusPending_ = false;
        PlaceTakingCharacter(item);
      } else if (item.kind == MaskItemKind::kPaddedPlace) {
        PaddedPlaceWithoutCharacter(item);
        if (n == firstPlace_) ShowPendingMinus();
      }
    }
    if (minusPending_ && template_.integerPlaces + template_.fractionPlaces > 0) out_.Prepend('-');
  }

 private:
  int FirstPlace() const {
    int n = 0;
    while (n < end_ && template_.items[n].kind == MaskItemKind::kLiteral) ++n;
    return n;
  }

  // The sign never lands between the digits and the '0' pads of the integer
  // part: no place from the leftmost '0'-padded integer place rightwards takes
  // it. The place on its left does, or, when that '0' is the first place, the
  // sign is shown right in front of it. Without such a '0', any place may.
  int LeftmostZeroPaddedIntegerPlace() const {
    int places = 0;
    for (int n = 0; n < end_ && places < template_.integerPlaces; ++n) {
      const MaskItem& item = template_.items[n];
      if (item.kind == MaskItemKind::kLiteral) continue;
      if (IsPadded(item, '0')) return n;
      ++places;
    }
    return end_;
  }

  void PlaceTakingCharacter(const MaskItem& item) {
    const char c = source_.Take();
    if (item.pad == '0' && zeros_ > 0) --zeros_;
    if (!suppressZeros_) {
      out_.Prepend(c);
    } else if (item.kind == MaskItemKind::kPaddedPlace) {
      out_.Prepend(item.pad);
    }

    if (fractions_ > 0) {
      --fractions_;
      suppressZeros_ = suppressZeros_ && fractions_ > 0 && !source_.Empty() && source_.Next() == '0';
    } else if (integers_ > 0) {
      --integers_;
      GroupStep(!source_.Empty() || zeros_ > 0);
      if (integers_ == 0) {
        // More integer digits than places: none is cut.
        while (!source_.Empty()) {
          out_.Prepend(source_.Take());
          GroupStep(!source_.Empty() || zeros_ > 0);
        }
        ShowPendingMinus();
      }
    }
    // A place with both counts at 0 never comes: every place that is not
    // passed over lowers one of them, and there are as many places as the two
    // counts hold together.
  }

  void PaddedPlaceWithoutCharacter(const MaskItem& item) {
    out_.Prepend(item.pad);
    // A '0' shown as pad uses up a zero place as one taking a digit does, so
    // no ',' appears with nothing to its left.
    if (item.pad == '0' && zeros_ > 0) --zeros_;
    if (fractions_ > 0) {
      --fractions_;
    } else if (integers_ > 0) {
      --integers_;
      suppressZeros_ = false;
      if (item.pad == '0') GroupStep(zeros_ > 0);
    }
  }

  void GroupStep(bool more) {
    if (!template_.grouping) return;
    if (++groupCount_ == 3) {
      if (more) out_.Prepend(',');
      groupCount_ = 0;
    }
  }

  void ShowPendingMinus() {
    if (!minusPending_) return;
    out_.Prepend('-');
    minusPending_ = false;
  }

  const MaskTemplate& template_;
  ReverseText& out_;
  int integers_;
  int fractions_;
  int zeros_;
  int groupCount_ = 0;
  Source source_;
  bool minusPending_;
  bool suppressZeros_;
  const int end_;         // the mantissa's items are those before it
  const int firstPlace_;  // the mantissa's first place, or end_
  const int signStop_;    // see LeftmostZeroPaddedIntegerPlace
};

// The exponent's items, from the last to the first, with the exponent text.
void RenderExponent(const MaskTemplate& maskTemplate, const MaskDigits& digits, ReverseText& out) {
  if (maskTemplate.exponentMode == ExponentMode::kNone) return;
  Source source{digits.exponent, digits.exponentLength};
  int places = maskTemplate.exponentPlaces;
  for (int n = maskTemplate.itemCount - 1; n >= maskTemplate.exponentSplit; --n) {
    const MaskItem& item = maskTemplate.items[n];
    if (item.kind == MaskItemKind::kLiteral) {
      out.Prepend(item.shown);
      continue;
    }
    if (!source.Empty()) {
      out.Prepend(source.Take());
    } else if (item.kind == MaskItemKind::kPaddedPlace) {
      out.Prepend(item.pad);
    }
    if (places > 0 && --places == 0) {
      while (!source.Empty()) out.Prepend(source.Take());
    }
  }
}

automation::AnsiText NewText(const char* chars, int length, automation::ErrorState& errors) {
  if (length == 0) return {};
  automation::AnsiText text = automation::AllocText(static_cast<uint32_t>(length));
  if (automation::TextBytes(text) == nullptr) {
    errors.Record(automation::kErrorOutOfTextMemory);
    return {};
  }
  std::memcpy(automation::TextBytes(text), chars, static_cast<size_t>(length));
  return text;
}

automation::AnsiText PlainResult(long double value, automation::AnsiText mask, automation::ErrorState& errors) {
  automation::FreeText(mask);
  char chars[kPlainNumberTextMax];
  const int length = WritePlainNumberText(value, chars);
  return NewText(chars, length, errors);
}

}  // namespace

automation::AnsiText FormatNumber(long double value, automation::AnsiText mask, automation::ErrorState& errors) {
  const std::string_view maskText(reinterpret_cast<const char*>(automation::TextBytes(mask)), automation::TextLength(mask));
  if (maskText.empty()) return PlainResult(value, mask, errors);
  const SelectedMaskSection selected = SelectMaskSection(maskText, value);
  if (selected.section.empty()) return PlainResult(selected.value, mask, errors);

  const MaskTemplate maskTemplate = CompileMaskSection(selected.section);
  const MaskDigits digits = PrepareMaskDigits(selected.value, maskTemplate);
  ReverseText out;
  RenderExponent(maskTemplate, digits, out);
  MantissaRenderer(maskTemplate, digits, out).Render();
  automation::FreeText(mask);
  return NewText(out.Data(), out.Length(), errors);
}

}  // namespace numtext
