// What an Application instance shows and how it behaves towards its user:
// the switches a script sets before it works (DisplayAlerts, ScreenUpdating,
// ...), the status bar and caption, and how many sheets a new workbook has.
// A headless server shows nothing, so these are kept and read back, and the
// few that change what a call does are read where it does so.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace model {

// The range SheetsInNewWorkbook takes.
inline constexpr int32_t kMinSheetsInNewWorkbook = 1;
inline constexpr int32_t kMaxSheetsInNewWorkbook = 255;

struct ApplicationState {
  bool visible = false;
  // With alerts on, a changed workbook is not closed without being told
  // whether to save it: a server has no one to ask (docs/spreadsheet.md).
  bool displayAlerts = true;
  bool screenUpdating = true;
  bool interactive = true;
  // Set by a client that hands the application to the user.
  bool userControl = false;
  bool enableEvents = true;
  int32_t sheetsInNewWorkbook = 3;
  // None while the application shows its own messages (StatusBar reads False).
  std::optional<std::u16string> statusBar;
  // None while the caption is the application's name.
  std::optional<std::u16string> caption;
  // Where relative file names resolve; the host's working folder to start with.
  std::filesystem::path defaultFilePath;
};

}  // namespace model
