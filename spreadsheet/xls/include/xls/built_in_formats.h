// The number formats files name by number alone, without a FORMAT record or a numFmt of their
// own: the United States spellings the application gives in NumberFormat.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace xls {

struct BuiltInFormat {
  std::uint16_t number;
  std::u16string_view code;
  bool listed;  // the currency and accounting formats, which every Excel 97 workbook still lists as FORMAT records
};

std::span<const BuiltInFormat> BuiltInFormats();

// The code of the built-in format `number`; none for a number no format has (23 to 36 differ
// from one country's version to another's, and 50 on belong to the files' own).
std::optional<std::u16string_view> BuiltInFormatCode(std::uint16_t number);

}  // namespace xls
