// JSON values as VARIANT arguments and VARIANT results as JSON.
#pragma once

#include <nlohmann/json.hpp>

#include "platform.h"

namespace call {

// null, booleans, numbers and strings; false for arrays and objects.
bool ToVariant(const nlohmann::json& value, VARIANT& out);

// Objects become {"object": true}; dates and currency their text.
nlohmann::json ToJson(const VARIANT& value);

}  // namespace call
