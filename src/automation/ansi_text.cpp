#include "automation/ansi_text.h"

#include <cstring>

namespace automation {

namespace {

// A new text of byteCount (> 0) bytes; exhausted memory records error
// number 7 and gives the empty text.
AnsiText AllocTextOrRecord(uint32_t byteCount, ErrorState& errors) {
  AnsiText text = AllocText(byteCount);
  if (text.bstr == nullptr) errors.Record(kErrorOutOfTextMemory);
  return text;
}

}  // namespace

AnsiText AllocText(uint32_t byteCount) {
  if (byteCount == 0 || byteCount >= 0x80000000u) return {};
  return AnsiText{SysAllocStringByteLen(nullptr, byteCount)};
}

void FreeText(AnsiText text) {
  if (text.bstr != nullptr) SysFreeString(text.bstr);
}

uint32_t TextLength(AnsiText text) { return text.bstr == nullptr ? 0 : SysStringByteLen(text.bstr); }

unsigned char* TextBytes(AnsiText text) { return reinterpret_cast<unsigned char*>(text.bstr); }

AnsiText TextFromConstant(TextConstant constant, ErrorState& errors) {
  uint16_t byteCount = constant.ByteCount();
  if (byteCount == 0) return {};
  AnsiText text = AllocTextOrRecord(byteCount, errors);
  if (text.bstr != nullptr) std::memcpy(TextBytes(text), constant.Bytes(), byteCount);
  return text;
}

AnsiText TextFromCharacter(unsigned char code, ErrorState& errors) {
  AnsiText text = AllocTextOrRecord(1, errors);
  if (text.bstr != nullptr) TextBytes(text)[0] = code;
  return text;
}

AnsiText ConcatText(AnsiText first, AnsiText second, ErrorState& errors) {
  uint32_t firstLength = TextLength(first);
  uint32_t secondLength = TextLength(second);
  // Each length is below 2^31, so the sum cannot wrap; AllocText refuses it
  // when it reaches 2^31.
  uint32_t total = firstLength + secondLength;
  AnsiText joined{};
  if (total != 0) joined = AllocTextOrRecord(total, errors);
  if (joined.bstr != nullptr) {
    if (firstLength != 0) std::memcpy(TextBytes(joined), TextBytes(first), firstLength);
    if (secondLength != 0) std::memcpy(TextBytes(joined) + firstLength, TextBytes(second), secondLength);
  }
  FreeText(first);
  FreeText(second);
  return joined;
}

BSTR ToUnicodeBstr(AnsiText text) {
  uint32_t byteCount = TextLength(text);
  if (byteCount == 0) return nullptr;
  // The byte count is given explicitly, so zero bytes convert like any other
  // and no terminator is counted.
  auto* bytes = reinterpret_cast<LPCSTR>(TextBytes(text));
  int byteCountArg = static_cast<int>(byteCount);
  int unitCount = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, bytes, byteCountArg, nullptr, 0);
  BSTR unicode = nullptr;
  if (unitCount > 0) {
    // Allocated by bytes so that SysStringLen of the result is unitCount.
    unicode = SysAllocStringByteLen(nullptr, 2u * static_cast<UINT>(unitCount));
    if (unicode != nullptr) MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, bytes, byteCountArg, unicode, unitCount);
  }
  FreeText(text);
  return unicode;
}

}  // namespace automation
