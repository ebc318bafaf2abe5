#include "saving.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>

#include "user_name.h"
#include "xls/save_workbook.h"
#include "xls/utf8_text.h"

namespace model {
namespace {

// The scode an EXCEPINFO gives for each way a save fails.
HRESULT CodeOf(xls::SaveError error) {
  switch (error) {
    case xls::SaveError::kNone: return S_OK;
    case xls::SaveError::kInvalidData: return E_INVALIDARG;
    case xls::SaveError::kPathNotFound: return static_cast<HRESULT>(0x80070003);  // ERROR_PATH_NOT_FOUND
    case xls::SaveError::kNameTooLong: return static_cast<HRESULT>(0x800700CE);   // ERROR_FILENAME_EXCED_RANGE
    case xls::SaveError::kIsAFolder: return STG_E_ACCESSDENIED;
    case xls::SaveError::kAccessDenied: return STG_E_ACCESSDENIED;
    case xls::SaveError::kDiskFull: return STG_E_MEDIUMFULL;
    case xls::SaveError::kOutOfMemory: return E_OUTOFMEMORY;
    case xls::SaveError::kIoError: return STG_E_WRITEFAULT;
  }
  return E_FAIL;
}

// The formats an Excel 97 workbook is written as: xlWorkbookNormal and xlExcel8.
constexpr int32_t kWorkbookNormal = -4143;
constexpr int32_t kExcel8 = 56;

HRESULT CheckFileFormat(MemberCall& call) {
  if (!call.Given(1)) return S_OK;
  int32_t format = 0;
  if (HRESULT hr = call.ReadInteger(1, format); FAILED(hr)) return hr;
  if (format == kWorkbookNormal || format == kExcel8) return S_OK;
  call.Raise(u"This file format is not supported.", E_NOTIMPL);
  return call.BlameArgument(1, DISP_E_EXCEPTION);
}

std::u16string OwnFileName(const Workbook& workbook) {
  std::u16string name = workbook.Name();
  if (name.find(u'.') == std::u16string::npos) name += u".xls";
  return name;
}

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

// Whether `file` would land in `folder` itself, however either is spelled.
bool InFolder(const std::filesystem::path& file, const std::filesystem::path& folder) {
  std::error_code unknown;
  return !folder.empty() && std::filesystem::equivalent(file.parent_path(), folder, unknown);
}

}  // namespace

HRESULT SaveWorkbookAs(MemberCall& call, const ServerSettings& settings, Workbook& workbook) {
  if (HRESULT hr = CheckFileFormat(call); FAILED(hr)) return hr;
  if (HRESULT hr = call.RefuseGivenFrom(2); FAILED(hr)) return hr;
  std::u16string name;
  if (!call.Given(0)) {
    name = OwnFileName(workbook);
  } else if (HRESULT hr = call.ReadText(0, name); FAILED(hr)) {
    return hr;
  }
  if (name.empty()) return call.Raise(u"SaveAs needs a file name.", E_INVALIDARG);
  // A zero would also end the name early for the system, which would then
  // write a file the call did not name.
  if (auto refusal = RefusalOf(name)) return call.Raise(*refusal, kApplicationError);
  std::filesystem::path file;
  try {
    file = std::filesystem::path(name);
  } catch (const std::exception&) {
    return call.Raise(u"The file name is not valid text.", E_INVALIDARG);
  }
  if (file.is_relative()) file = settings.workingFolder / file;
  if (InFolder(file, settings.reservedFolder))
    return call.Raise(u"The file may not go into the folder where the server publishes itself.", kApplicationError);
  xls::WorkbookView contents = workbook.Contents();
  contents.properties.application = kApplicationName;
  contents.properties.author = CurrentUserName();
  contents.properties.saved = std::chrono::system_clock::now();
  xls::SaveResult saved = xls::SaveWorkbook(contents, file);
  if (!saved.ok()) return call.Raise(xls::Utf16FromUtf8(saved.message), CodeOf(saved.error));
  workbook.Rename(file.filename().u16string());
  return S_OK;
}

}  // namespace model
