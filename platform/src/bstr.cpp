// BSTR: a 32-bit byte count, then the bytes, then a terminating zero unit.
// The handle points just past the count.
#include <cstdlib>
#include <cstring>

#include "platform.h"

namespace {

// Byte counts of 2^31 or more are refused, as a 32-bit Windows does.
constexpr UINT kMaxByteCount = 0x7FFFFFFFu;

uint32_t* PrefixOf(BSTR bstr) { return reinterpret_cast<uint32_t*>(bstr) - 1; }

BSTR AllocateBytes(const void* source, UINT byteCount) {
  if (byteCount > kMaxByteCount) return nullptr;
  // Room for the prefix, the bytes and a whole zero unit, even for odd counts.
  size_t total = sizeof(uint32_t) + byteCount + sizeof(OLECHAR);
  auto* block = static_cast<unsigned char*>(std::malloc(total));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &byteCount, sizeof(uint32_t));
  unsigned char* data = block + sizeof(uint32_t);
  if (source != nullptr)
    std::memcpy(data, source, byteCount);
  else
    std::memset(data, 0, byteCount);
  std::memset(data + byteCount, 0, sizeof(OLECHAR));
  return reinterpret_cast<BSTR>(data);
}

}  // namespace

extern "C" {

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len) { return AllocateBytes(psz, len); }

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
  if (ui > kMaxByteCount / sizeof(OLECHAR)) return nullptr;
  return AllocateBytes(strIn, ui * static_cast<UINT>(sizeof(OLECHAR)));
}

BSTR SysAllocString(const OLECHAR* psz) {
  if (psz == nullptr) return nullptr;
  UINT length = 0;
  while (psz[length] != 0) ++length;
  return SysAllocStringLen(psz, length);
}

void SysFreeString(BSTR bstrString) {
  if (bstrString != nullptr) std::free(PrefixOf(bstrString));
}

UINT SysStringByteLen(BSTR bstr) { return bstr == nullptr ? 0 : *PrefixOf(bstr); }

UINT SysStringLen(BSTR pbstr) { return SysStringByteLen(pbstr) / sizeof(OLECHAR); }

}  // extern "C"
