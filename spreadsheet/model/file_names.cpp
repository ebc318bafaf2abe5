#include "file_names.h"

#include <exception>
#include <optional>
#include <string>

namespace model {
namespace {

// Characters the application never takes in a file or folder name.
bool ForbiddenInName(char16_t unit) {
  return unit < 0x20 || std::u16string_view(u":*?<>|\"").find(unit) != std::u16string_view::npos;
}

// Why the application refuses the name, or nothing when it takes it. A drive
// ("C:") may begin a name where the system has drives.
std::optional<std::u16string_view> RefusalOf(std::u16string_view name) {
  std::u16string_view rest = name;
#ifdef _WIN32
  if (rest.size() >= 2 && rest[1] == u':') rest.remove_prefix(2);
#endif
  for (char16_t unit : rest) {
    if (unit == u'\0') return u"The file name contains a zero character.";
    if (ForbiddenInName(unit))
      return u"The file name may not contain control characters or any of : * ? < > | \".";
  }
  std::u16string_view last = rest.substr(rest.find_last_of(u"/\\") + 1);
  if (!last.empty() && (last.back() == u' ' || last.back() == u'.'))
    return u"The file name may not end with a blank or a dot.";
  return std::nullopt;
}

}  // namespace

HRESULT ReadFileName(MemberCall& call, unsigned k, const ServerSettings& settings, std::u16string_view member,
                     std::filesystem::path& file) {
  std::u16string name;
  if (HRESULT hr = call.ReadText(k, name); FAILED(hr)) return hr;
  if (name.empty()) return call.Raise(std::u16string(member) + u" needs a file name.", E_INVALIDARG);
  // A zero would also end the name early for the system, which would then
  // use a file the call did not name.
  if (auto refusal = RefusalOf(name)) return call.Raise(*refusal, kApplicationError);
  try {
    file = std::filesystem::path(name);
  } catch (const std::exception&) {
    return call.Raise(u"The file name is not valid text.", E_INVALIDARG);
  }
  if (file.is_relative()) file = settings.workingFolder / file;
  return S_OK;
}

}  // namespace model
