// Reaching a server's socket as another user, for the tests that run as
// root: the table's folder keeps other users out, so they are let in
// through a link in an open folder, and the server itself must refuse them.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace process_test {

// The user id the refusal is shown with.
inline constexpr uid_t kOtherUser = 65534;

// A hard link to `socket` that anybody can reach: `open` (created), its
// parent and the link get every permission.
std::filesystem::path OpenLinkTo(const std::filesystem::path& socket, const std::filesystem::path& open);

enum class PeerOutcome {
  closed,        // the server closed the connection without a word
  keptOpen,      // the server kept it open, waiting for a request
  noConnection,  // the child could not connect (or become the user)
};

// Connects to `socket` from a child running as `user` and tells what the
// server did with the connection within half a second.
PeerOutcome ConnectAs(uid_t user, const std::filesystem::path& socket);

}  // namespace process_test
