// How far an Excel 97 sheet reaches: the rows and columns its file format
// can address, and so every sheet the server keeps, reads or writes.
#pragma once

#include <cstdint>

namespace xls {

inline constexpr std::int32_t kSheetRows = 65536;
inline constexpr std::int32_t kSheetColumns = 256;

}  // namespace xls
