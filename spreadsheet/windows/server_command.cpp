/*
 * Trims blanks, takes off one leading '/' or '-', and looks the whole remainder up in a table of
 * switch names.
 */
#include "server_command.h"

#include <cwctype>

namespace windows {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring_view Trimmed(std::wstring_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameSwitch(std::wstring_view given, std::wstring_view name) {
  if (given.size() != name.size()) return false;
  for (size_t i = 0; i < given.size(); ++i)
    if (std::towlower(given[i]) != std::towlower(name[i])) return false;
  return true;
}

}  // namespace

ServerCommand ParseServerCommand(std::wstring_view arguments) {
  std::wstring_view given = Trimmed(arguments);
  // This test comes first because front() needs at least one character; a line of blanks alone
  // counts as no switch.
  if (given.empty()) return ServerCommand::kRunningInstance;
  if (given.front() != L'/' && given.front() != L'-') return ServerCommand::kUnknown;
  given.remove_prefix(1);
  struct Switch {
    std::wstring_view name;
    ServerCommand command;
  };
  static constexpr Switch kSwitches[] = {
      {L"Embedding", ServerCommand::kEmbedding},
      {L"Automation", ServerCommand::kEmbedding},
      {L"RegServer", ServerCommand::kRegister},
      {L"UnregServer", ServerCommand::kUnregister},
  };
  // The whole remainder must match, so "-embedding x" leaves 11 characters against the 9 of
  // "Embedding" and ends as kUnknown, as does a lone "/".
  for (const Switch& known : kSwitches)
    if (SameSwitch(given, known.name)) return known.command;
  return ServerCommand::kUnknown;
}

}  // namespace windows
