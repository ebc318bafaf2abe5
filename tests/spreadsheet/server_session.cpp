/*
 * Sets up and tears down what a spreadsheet test stands on: a temporary folder, the COM
 * registration and one Application object. SetUp initialises COM, registers the server with what
 * Settings() returns, then creates the object through CoCreateInstance; TearDown undoes these
 * steps in reverse. The remaining session helpers walk down from the Application through IDispatch
 * calls, from workbook to sheet to cells.
 */
#include "server_session.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "model/spreadsheet_server.h"

namespace spreadsheet_test {

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "spreadsheet-test-XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so pattern holds the real path only after
  // this call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TemporaryFolder::FileNames() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename().string());
  // directory_iterator gives entries in no set order; sorting makes the list comparable.
  std::sort(names.begin(), names.end());
  return names;
}

model::ServerSettings ServerSession::Settings() const {
  model::ServerSettings settings;
  settings.workingFolder = folder.Path();
  return settings;
}

void ServerSession::SetUp() {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  registration = inproc::RegisterSpreadsheetServer(Settings());
  ASSERT_EQ(registration.Result(), S_OK) << registration.Error();
  void* created = nullptr;
  ASSERT_EQ(CoCreateInstance(model::kApplicationClassId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                             IID_IDispatch, &created),
            S_OK);
  application = ComPtr<IDispatch>::Adopt(static_cast<IDispatch*>(created));
}

void ServerSession::TearDown() {
  // The object goes while its registration and COM still stand; releasing it after CoUninitialize
  // would be too late.
  application.Reset();
  registration = {};
  CoUninitialize();
}

ComPtr<IDispatch> ServerSession::AddWorkbook() {
  ComPtr<IDispatch> workbooks = MemberObject(application.Get(), kWorkbooks);
  Outcome added = Call(workbooks.Get(), kAdd, DISPATCH_METHOD);
  EXPECT_EQ(added.hr, S_OK);
  EXPECT_EQ(added.result.Raw().vt, VT_DISPATCH);
  return ComPtr<IDispatch>::Share(added.result.Raw().pdispVal);
}

ComPtr<IDispatch> ServerSession::FirstSheet(IDispatch* workbook) {
  ComPtr<IDispatch> sheets = MemberObject(workbook, kWorksheets);
  return MemberObject(sheets.Get(), kItem, {Value::Integer(1)});
}

ServerSession::SheetObjects ServerSession::AddSheetWithCells() {
  SheetObjects objects;
  objects.workbook = AddWorkbook();
  objects.sheet = FirstSheet(objects.workbook.Get());
  objects.cells = MemberObject(objects.sheet.Get(), kCells);
  return objects;
}

Value ServerSession::CellValue(IDispatch* sheet, int row, int column) {
  ComPtr<IDispatch> cells = MemberObject(sheet, kCells);
  ComPtr<IDispatch> cell = MemberObject(cells.Get(), kItem, {Value::Integer(row), Value::Integer(column)});
  // Without a cell object the caller gets a default Value instead of a call on null.
  if (!cell) return {};
  Outcome read = Call(cell.Get(), kValue, DISPATCH_PROPERTYGET);
  EXPECT_EQ(read.hr, S_OK);
  return read.result;
}

}  // namespace spreadsheet_test
