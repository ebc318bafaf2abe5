#include "numtext/numeric_mode.h"

namespace numtext {

void SetNumericMode() {
  uint16_t controlWord = kNumericControlWord;
  asm volatile("fldcw %0" : : "m"(controlWord));
}

}  // namespace numtext
