// The conversation trace: one JSON line per Invoke, written and flushed as
// the call returns, so a trace shows what a client did even if it dies.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "platform.h"

namespace model {

struct TracedCall {
  std::u16string_view object;  // a deterministic name such as "Worksheet Sheet4"
  DISPID member = 0;
  WORD kind = 0;
  const DISPPARAMS* params = nullptr;  // may be null, as a client may pass it
  HRESULT result = S_OK;
  std::optional<UINT> argumentError;  // the rgvarg index the call blamed
};

class ConversationTrace {
 public:
  // Starts a new trace file, replacing an old one of this user's; a link,
  // anything but a regular file, or a file of another user is refused (check
  // IsOpen).
  explicit ConversationTrace(const std::filesystem::path& file);
  bool IsOpen() const { return out_.is_open() && out_.good(); }

  void Record(const TracedCall& call);

 private:
  std::ofstream out_;
};

// The most code units of a text argument a trace line shows.
inline constexpr size_t kTracedTextUnits = 1024;

// One trace line without its line end.
std::string TraceLine(const TracedCall& call);

}  // namespace model
