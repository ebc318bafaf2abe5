#include "numtext/numeric_mode.h"

void SetNumericMode() {
  uint16_t controlWord = kNumericControlWord;
  asm volatile("fldcw %0" : : "m"(controlWord));
}
