/*
 * Carries values both ways between JSON and VARIANT, testing the JSON kind in one direction and
 * the VARIANT's vt in the other. Strings pass through Utf16 and Utf8, since a BSTR holds UTF-16.
 * Each direction calls itself once to fold a special case into a simpler one: unsigned numbers
 * into signed ones, and types without a JSON form into their text.
 */
#include "call/json_variant.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "call/utf.h"
#include "platform/variant_type_table.h"

namespace call {

bool ToVariant(const nlohmann::json& value, VARIANT& out) {
  VariantInit(&out);
  if (value.is_null()) return true;
  if (value.is_boolean()) {
    out.vt = VT_BOOL;
    out.boolVal = value.get<bool>() ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (value.is_number_integer() && !value.is_number_unsigned()) {
    auto number = value.get<int64_t>();
    if (number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max()) {
      // The narrowest fit wins: 2147483647 goes out as VT_I4, 2147483648 as VT_I8.
      out.vt = VT_I4;
      out.lVal = static_cast<LONG>(number);
    } else {
      out.vt = VT_I8;
      out.llVal = number;
    }
  } else if (value.is_number_unsigned()) {
    auto number = value.get<uint64_t>();
    if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    // A signed json value takes the integer branch above, so 5 ends as VT_I4 and the recursion
    // stops after one step.
    return ToVariant(nlohmann::json(static_cast<int64_t>(number)), out);
  } else if (value.is_number_float()) {
    out.vt = VT_R8;
    out.dblVal = value.get<double>();
  } else if (value.is_string()) {
    std::u16string text = Utf16(value.get_ref<const std::string&>());
    out.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()));
    out.vt = VT_BSTR;
  } else {
    return false;
  }
  return true;
}

nlohmann::json ToJson(const VARIANT& value) {
  const platform::VariantTypeFacts* facts = platform::VariantTypeOf(value.vt);
  if (facts != nullptr && platform::IsIntegerKind(facts->kind))
    return platform::UseIntegerAt(*facts, &value.llVal, [](auto number) { return nlohmann::json(number); });
  switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL: return nullptr;
    case VT_BOOL: return value.boolVal != VARIANT_FALSE;
    // The code keeps its sign: 0x80020004 reads as -2147352572.
    case VT_ERROR: return value.scode;
    case VT_R4:
    case VT_R8: {
      double number = value.vt == VT_R4 ? value.fltVal : value.dblVal;
      // JSON has no infinities: the text says what the number is.
      if (!std::isfinite(number)) return std::isnan(number) ? "NaN" : number > 0 ? "Infinity" : "-Infinity";
      return number;
    }
    case VT_BSTR:
      // SysStringLen takes the length from the BSTR's prefix, so embedded zero characters are
      // kept.
      return value.bstrVal == nullptr ? std::string()
                                      : Utf8(std::u16string_view(reinterpret_cast<const char16_t*>(value.bstrVal),
                                                                 SysStringLen(value.bstrVal)));
    case VT_DISPATCH:
    case VT_UNKNOWN: return nlohmann::json{{"object", value.punkVal != nullptr}};
    default: {
      VARIANT text;
      VariantInit(&text);
      if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR))) return nlohmann::json{{"vt", value.vt}};
      // text is VT_BSTR now, so this call cannot come back here. The JSON string is a copy, made
      // before VariantClear frees the BSTR.
      nlohmann::json result = ToJson(text);
      VariantClear(&text);
      return result;
    }
  }
}

}  // namespace call
