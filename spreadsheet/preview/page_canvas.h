#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "page_layout.h"
#include "xls/workbook_data.h"

namespace preview {

// One printed page drawn at kDotsPerInch and encoded as PNG, on up to
// `encodingThreads` threads; nothing when there is no memory for the picture.
std::optional<std::vector<std::uint8_t>> PagePicturePng(const xls::SheetData& sheet, const PrintPage& page,
                                                        int encodingThreads);

}  // namespace preview
