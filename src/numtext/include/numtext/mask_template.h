// The compiled form of one mask section: the items to fill, in mask order,
// and the counters that rendering needs.
#pragma once

#include <cstdint>

namespace numtext {

// A section compiles at most this many characters, so it never holds more
// items; the rest of a longer section is ignored.
inline constexpr int kMaxMaskItems = 5000;

enum class MaskItemKind : uint8_t { kLiteral, kOptionalPlace, kPaddedPlace };

struct MaskItem {
  MaskItemKind kind;
  char shown;  // what a literal shows
  char pad;    // what a padded place shows when it receives no digit
};

enum class ExponentMode : uint8_t { kNone, kMinus, kPlus };

struct MaskTemplate {
  MaskItem items[kMaxMaskItems];  // only the first itemCount are set
  int itemCount = 0;
  int integerPlaces = 0;   // digit places before the decimal point
  int fractionPlaces = 0;  // digit places after it
  int exponentPlaces = 0;  // digit places after "E+" or "E-"
  int zeroPlaces = 0;      // '0' places of the integer and fraction parts
  bool grouping = false;   // a ',' followed a digit place
  bool percent = false;    // a '%' followed a digit place
  ExponentMode exponentMode = ExponentMode::kNone;
  int exponentSplit = 0;   // items up to and including the exponent's 'E'
};

}  // namespace numtext
