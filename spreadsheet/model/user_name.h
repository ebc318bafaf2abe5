// The name of the user the server runs for, as the application fills in a file's author.
#pragma once

#include <string>

namespace model {

// On Linux the full name the system records for the user, else the login name; on Windows the
// logon name. Empty when none is known.
std::u16string CurrentUserName();

}  // namespace model
