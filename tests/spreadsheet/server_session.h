// A test with the spreadsheet server registered in this process, an
// Application object created the way clients create it, and a fresh working
// folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dispatch_calls.h"
#include "inproc/inproc_registration.h"
#include "platform/com_ptr.h"
#include "model/server_settings.h"

using platform::ComPtr;

namespace spreadsheet_test {

// A new empty folder, removed with everything in it when the holder goes.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  // The names of what the folder holds, sorted.
  std::vector<std::string> FileNames() const;

 private:
  std::filesystem::path path_;
};

class ServerSession : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // What the server is registered with; tests may change it before SetUp.
  virtual model::ServerSettings Settings() const;

  // Workbooks.Add, then the workbook's active sheet: Sheet1 of Book1.
  ComPtr<IDispatch> AddWorkbook();
  ComPtr<IDispatch> FirstSheet(IDispatch* workbook);

  // A new workbook, its first sheet and that sheet's Cells, where most calls go.
  struct SheetObjects {
    ComPtr<IDispatch> workbook, sheet, cells;
  };
  SheetObjects AddSheetWithCells();

  // Cells.Item(row, column) as a one-cell Range, and its Value.
  Value CellValue(IDispatch* sheet, int row, int column);

  TemporaryFolder folder;
  inproc::InprocRegistration registration;
  ComPtr<IDispatch> application;
};

}  // namespace spreadsheet_test
