#include "recorded_excel.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace app_test {

using recording::Reply;

RecordedExcel::RecordedExcel(bool registered) {
  std::string pattern = (std::filesystem::temp_directory_path() / "app-excel-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
  folder_ = pattern;
  std::ofstream registry(folder_ / "com_classes.txt");
  if (registered) registry << "{00024500-0000-0000-C000-000000000046} Excel.Application.8\n";
  registry.close();
  setenv("XLFILL_COM_CLASSES", (folder_ / "com_classes.txt").c_str(), 1);
  std::filesystem::create_directory(folder_ / "runtime");
  std::filesystem::permissions(folder_ / "runtime", std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", (folder_ / "runtime").c_str(), 1);
  CoInitialize(nullptr);

  server.Respond("application", kWorkbooks, Reply::NewObject("workbooks"));
  server.Respond("application", kActiveWindow, Reply::NewObject("window"));
  server.Respond("workbooks", kAdd, Reply::NewObject("workbook"));
  server.Respond("workbook", kWorksheets, Reply::NewObject("worksheets"));
  server.Respond("worksheets", kAdd, Reply::NewObject("worksheet"));
  server.Respond("worksheet", kCells, Reply::NewObject("cells"));
}

RecordedExcel::~RecordedExcel() {
  for (DWORD cookie : classCookies_) CoRevokeClassObject(cookie);
  for (DWORD cookie : runningCookies_) RevokeActiveObject(cookie, nullptr);
  CoUninitialize();
  unsetenv("XLFILL_COM_CLASSES");
  unsetenv("XDG_RUNTIME_DIR");
  std::filesystem::remove_all(folder_);
}

void RecordedExcel::RegisterClassObject() {
  DWORD cookie = 0;
  EXPECT_EQ(CoRegisterClassObject(kExcelClass, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  classCookies_.push_back(cookie);
}

void RecordedExcel::RegisterRunning(IDispatch& object) {
  DWORD cookie = 0;
  EXPECT_TRUE(SUCCEEDED(RegisterActiveObject(&object, kExcelClass, ACTIVEOBJECT_STRONG, &cookie)));
  runningCookies_.push_back(cookie);
}

#if defined(__SANITIZE_ADDRESS__)
HeldToProcessEnd::HeldToProcessEnd() { __lsan_disable(); }
HeldToProcessEnd::~HeldToProcessEnd() { __lsan_enable(); }
#else
HeldToProcessEnd::HeldToProcessEnd() = default;
HeldToProcessEnd::~HeldToProcessEnd() = default;
#endif

bool IsIntermediateKind(const std::string& kind) {
  return kind == "workbooks" || kind == "worksheets" || kind == "cells" || kind == "window";
}

}  // namespace app_test
