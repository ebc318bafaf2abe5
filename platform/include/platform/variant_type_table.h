// The one table of the VARIANT types this layer knows: for each, its name,
// the size of its value, the VARIANT member that holds it, what kind of
// value it is and where OLE Automation lets it stand: in a VARIANT by value,
// behind VT_BYREF, and as the element type of a SAFEARRAY. Whatever asks
// what a type is reads it here. It needs nothing but the platform header's
// types, so the Windows build of the server uses it too.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform.h"

namespace platform {

// How a type's value is to be read.
enum class VariantValueKind : std::uint8_t {
  kNone,      // VT_EMPTY and VT_NULL carry no value
  kSigned,    // a two's complement integer of `size` bytes
  kUnsigned,  // an unsigned integer of `size` bytes
  kReal,      // an IEEE float or double
  kDate,      // a double: days since 30 December 1899
  kCurrency,  // a 64-bit integer of ten-thousandths
  kBoolean,   // VARIANT_BOOL: VARIANT_TRUE or VARIANT_FALSE
  kError,     // an SCODE
  kText,      // a BSTR
  kObject,    // an IUnknown* or IDispatch*
  kDecimal,   // a DECIMAL, which fills the whole VARIANT
  kVariant,   // a VARIANT: only by reference or as an array's element
};

struct VariantTypeFacts {
  VARTYPE type;
  const char* name;    // as the headers spell it
  const char* member;  // the VARIANT member that holds it (VT_VARIANT: by reference)
  std::size_t size;    // of the value: what a reference points at, an array element takes
  VariantValueKind kind;
  bool byValue;
  bool byReference;
  bool inArray;
};

// clang-format off
inline constexpr VariantTypeFacts kVariantTypes[] = {
  //  type         name           member      size               kind                        value  ref    array
  {VT_EMPTY,    "VT_EMPTY",    "",         0,                  VariantValueKind::kNone,     true,  false, false},
  {VT_NULL,     "VT_NULL",     "",         0,                  VariantValueKind::kNone,     true,  false, false},
  {VT_I2,       "VT_I2",       "iVal",     2,                  VariantValueKind::kSigned,   true,  true,  true},
  {VT_I4,       "VT_I4",       "lVal",     4,                  VariantValueKind::kSigned,   true,  true,  true},
  {VT_R4,       "VT_R4",       "fltVal",   4,                  VariantValueKind::kReal,     true,  true,  true},
  {VT_R8,       "VT_R8",       "dblVal",   8,                  VariantValueKind::kReal,     true,  true,  true},
  {VT_CY,       "VT_CY",       "cyVal",    8,                  VariantValueKind::kCurrency, true,  true,  true},
  {VT_DATE,     "VT_DATE",     "date",     8,                  VariantValueKind::kDate,     true,  true,  true},
  {VT_BSTR,     "VT_BSTR",     "bstrVal",  sizeof(BSTR),       VariantValueKind::kText,     true,  true,  true},
  {VT_DISPATCH, "VT_DISPATCH", "pdispVal", sizeof(IDispatch*), VariantValueKind::kObject,   true,  true,  true},
  {VT_ERROR,    "VT_ERROR",    "scode",    4,                  VariantValueKind::kError,    true,  true,  true},
  {VT_BOOL,     "VT_BOOL",     "boolVal",  2,                  VariantValueKind::kBoolean,  true,  true,  true},
  {VT_VARIANT,  "VT_VARIANT",  "pvarVal",  sizeof(VARIANT),    VariantValueKind::kVariant,  false, true,  true},
  {VT_UNKNOWN,  "VT_UNKNOWN",  "punkVal",  sizeof(IUnknown*),  VariantValueKind::kObject,   true,  true,  true},
  {VT_DECIMAL,  "VT_DECIMAL",  "decVal",   16,                 VariantValueKind::kDecimal,  true,  true,  true},
  {VT_I1,       "VT_I1",       "cVal",     1,                  VariantValueKind::kSigned,   true,  true,  true},
  {VT_UI1,      "VT_UI1",      "bVal",     1,                  VariantValueKind::kUnsigned, true,  true,  true},
  {VT_UI2,      "VT_UI2",      "uiVal",    2,                  VariantValueKind::kUnsigned, true,  true,  true},
  {VT_UI4,      "VT_UI4",      "ulVal",    4,                  VariantValueKind::kUnsigned, true,  true,  true},
  {VT_I8,       "VT_I8",       "llVal",    8,                  VariantValueKind::kSigned,   true,  true,  true},
  {VT_UI8,      "VT_UI8",      "ullVal",   8,                  VariantValueKind::kUnsigned, true,  true,  true},
  {VT_INT,      "VT_INT",      "intVal",   4,                  VariantValueKind::kSigned,   true,  true,  true},
  {VT_UINT,     "VT_UINT",     "uintVal",  4,                  VariantValueKind::kUnsigned, true,  true,  true},
};
// clang-format on

// The facts of a base type (no VT_BYREF or VT_ARRAY); null for one the table lacks.
constexpr const VariantTypeFacts* VariantTypeOf(VARTYPE base) {
  for (const VariantTypeFacts& facts : kVariantTypes)
    if (facts.type == base) return &facts;
  return nullptr;
}

// Whether a value of the type lies in the VARIANT's eight bytes of value,
// where one copy of those bytes carries it; a DECIMAL fills the whole
// VARIANT and a VARIANT is larger still.
constexpr bool FitsTheValueField(const VariantTypeFacts& facts) {
  return facts.size > 0 && facts.size <= sizeof(LONGLONG);
}

constexpr bool IsIntegerKind(VariantValueKind kind) {
  return kind == VariantValueKind::kSigned || kind == VariantValueKind::kUnsigned;
}

// The integer `data` holds (a VARIANT's value field, or what a reference
// points at), for a type of integer kind, widened with its sign.
inline std::int64_t SignedIntegerAt(const VariantTypeFacts& facts, const void* data) {
  static_assert(std::endian::native == std::endian::little);
  std::uint64_t bits = 0;
  std::memcpy(&bits, data, facts.size);
  unsigned unused = 64 - 8 * static_cast<unsigned>(facts.size);
  if (facts.kind == VariantValueKind::kSigned && unused > 0)
    return static_cast<std::int64_t>(bits << unused) >> unused;
  return static_cast<std::int64_t>(bits);
}

inline std::uint64_t UnsignedIntegerAt(const VariantTypeFacts& facts, const void* data) {
  static_assert(std::endian::native == std::endian::little);
  std::uint64_t bits = 0;
  std::memcpy(&bits, data, facts.size);
  return bits;
}

// Calls `use` with the integer `data` holds, as an std::int64_t for a
// signed type and an std::uint64_t for an unsigned one.
template <class Use>
auto UseIntegerAt(const VariantTypeFacts& facts, const void* data, Use&& use) {
  if (facts.kind == VariantValueKind::kSigned) return use(SignedIntegerAt(facts, data));
  return use(UnsignedIntegerAt(facts, data));
}

}  // namespace platform
