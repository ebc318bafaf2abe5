// The recording server standing in for the spreadsheet application: the
// object tree the workbook sequence walks, registered as
// "Excel.Application.8" through a class registry file of its own (a line
// without a server path) and a class object in this process. The running
// object table lives in a private folder, so nothing of another process
// is found and nothing of this one is seen.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "recording_dispatch.h"

namespace app_test {

inline constexpr CLSID kExcelClass = {0x00024500, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The members of the sequence, by DISPID.
inline constexpr DISPID kVisible = 0x22E;
inline constexpr DISPID kWorkbooks = 0x23C;
inline constexpr DISPID kAdd = 0xB5;
inline constexpr DISPID kWorksheets = 0x1EE;
inline constexpr DISPID kCells = 0xEE;
inline constexpr DISPID kItem = 0xAA;
inline constexpr DISPID kPrintPreview = 0x119;
inline constexpr DISPID kSaveAs = 0x11C;
inline constexpr DISPID kActiveWindow = 0x2F7;
inline constexpr DISPID kClose = 0x115;
inline constexpr DISPID kQuit = 0x12E;

class RecordedExcel {
 public:
  // Writes the registry (with the Excel line when registered is true) and
  // enters the apartment; every intermediate member gives a new object.
  explicit RecordedExcel(bool registered = true);
  ~RecordedExcel();

  // New instances come from a class factory registered in this process.
  void RegisterClassObject();
  // object is registered as the running instance.
  void RegisterRunning(IDispatch& object);

  recording::RecordingServer server;
  recording::RecordingClassFactory factory{server, "application"};

 private:
  std::filesystem::path folder_;
  std::vector<DWORD> classCookies_;
  std::vector<DWORD> runningCookies_;
};

// WinMain keeps its last strings to the end of the process, where the
// program's process ends; a test process goes on, so while one of these
// lives the leak checker ignores what is allocated.
class HeldToProcessEnd {
 public:
  HeldToProcessEnd();
  ~HeldToProcessEnd();
  HeldToProcessEnd(const HeldToProcessEnd&) = delete;
  HeldToProcessEnd& operator=(const HeldToProcessEnd&) = delete;
};

// The object kinds the sequence holds for exactly one call.
bool IsIntermediateKind(const std::string& kind);

}  // namespace app_test
