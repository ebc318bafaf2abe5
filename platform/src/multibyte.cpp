// ANSI to UTF-16 conversion. The ANSI code page here is 1252 (Western
// European), the code page of a US or Western European Windows.
#include "platform.h"

namespace {

constexpr UINT kWindows1252 = 1252;

// Bytes 0x80 to 0x9F; every other byte is its own code point. The five
// bytes 1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their own
// value, as Windows converts them.
constexpr char16_t kHighControlRange[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

char16_t UnitOf1252(unsigned char byte) {
  return (byte >= 0x80 && byte <= 0x9F) ? kHighControlRange[byte - 0x80] : static_cast<char16_t>(byte);
}

int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

}  // namespace

extern "C" int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                                   LPWSTR lpWideCharStr, int cchWideChar) {
  if (CodePage != CP_ACP && CodePage != kWindows1252) return Fail(ERROR_INVALID_PARAMETER);
  if ((dwFlags & ~static_cast<DWORD>(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS)) != 0) return Fail(ERROR_INVALID_FLAGS);
  if (lpMultiByteStr == nullptr || cbMultiByte == 0 || cchWideChar < 0 ||
      (lpWideCharStr == nullptr && cchWideChar != 0))
    return Fail(ERROR_INVALID_PARAMETER);

  // A negative count (documented: -1) means zero-terminated, the terminator
  // included in the conversion; Windows takes any negative count so.
  size_t count = 0;
  if (cbMultiByte < 0) {
    while (lpMultiByteStr[count] != '\0') ++count;
    ++count;
    if (count > 0x7FFFFFFF) return Fail(ERROR_INVALID_PARAMETER);
  } else {
    count = static_cast<size_t>(cbMultiByte);
  }

  // One byte gives one code unit in a single-byte code page.
  if (cchWideChar == 0) return static_cast<int>(count);
  if (static_cast<size_t>(cchWideChar) < count) return Fail(ERROR_INSUFFICIENT_BUFFER);
  const auto* bytes = reinterpret_cast<const unsigned char*>(lpMultiByteStr);
  for (size_t i = 0; i < count; ++i) lpWideCharStr[i] = UnitOf1252(bytes[i]);
  return static_cast<int>(count);
}
