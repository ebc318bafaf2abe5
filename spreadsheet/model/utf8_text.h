// Messages of the file writer and the preview are UTF-8; EXCEPINFO wants UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace spreadsheet {

// Malformed sequences become U+FFFD.
std::u16string FromUtf8(std::string_view text);

}  // namespace spreadsheet
