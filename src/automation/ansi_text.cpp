#include "ansi_text.h"

AnsiText AllocText(uint32_t byteCount) {
  if (byteCount == 0 || byteCount >= 0x80000000u) return {};
  return AnsiText{SysAllocStringByteLen(nullptr, byteCount)};
}

void FreeText(AnsiText text) {
  if (text.bstr != nullptr) SysFreeString(text.bstr);
}

uint32_t TextLength(AnsiText text) { return text.bstr == nullptr ? 0 : SysStringByteLen(text.bstr); }

unsigned char* TextBytes(AnsiText text) { return reinterpret_cast<unsigned char*>(text.bstr); }
