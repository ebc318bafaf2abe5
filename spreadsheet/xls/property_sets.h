// The document property streams beside the workbook stream: "\x05SummaryInformation" (who
// wrote the file, with what and when) and "\x05DocumentSummaryInformation" (the document's
// settings). Strings are UTF-16 (code page 1200).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "byte_buffer.h"
#include "xls/workbook_data.h"

namespace xls {

inline constexpr std::u16string_view kSummaryInformationName = u"\x05SummaryInformation";
inline constexpr std::u16string_view kDocumentSummaryInformationName = u"\x05" u"DocumentSummaryInformation";

ByteBuffer BuildSummaryInformation(const DocumentProperties& properties);
ByteBuffer BuildDocumentSummaryInformation();

}  // namespace xls
