// File names as the application takes them from SaveAs and Open.
#pragma once

#include <filesystem>
#include <string_view>

#include "member_call.h"
#include "model/server_settings.h"

namespace model {

// Reads argument `k` as a file name, resolved against the working folder. An empty name, one
// with a zero unit, a control character or any of : * ? < > | ", or one ending with a blank or
// a dot raises an error saying so; `member` names the call that needs the name.
HRESULT ReadFileName(MemberCall& call, unsigned k, const ServerSettings& settings, std::u16string_view member,
                     std::filesystem::path& file);

}  // namespace model
