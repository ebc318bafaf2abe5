// GUIDs in their registry spelling: {00024500-0000-0000-C000-000000000046}.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform.h"

namespace platform {

// Exactly 38 characters, braces included; hex digits in either case.
std::optional<GUID> ParseGuidText(std::string_view text);

// Upper-case hex digits, braces included.
std::string FormatGuidText(REFGUID guid);

}  // namespace platform
