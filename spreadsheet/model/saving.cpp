#include "saving.h"

#include <exception>
#include <filesystem>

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
    case xls::SaveError::kIsAFolder: return STG_E_ACCESSDENIED;
    case xls::SaveError::kAccessDenied: return STG_E_ACCESSDENIED;
    case xls::SaveError::kDiskFull: return STG_E_MEDIUMFULL;
    case xls::SaveError::kOutOfMemory: return E_OUTOFMEMORY;
    case xls::SaveError::kIoError: return STG_E_WRITEFAULT;
  }
  return E_FAIL;
}

}  // namespace

HRESULT SaveWorkbookAs(MemberCall& call, const ServerSettings& settings, Workbook& workbook) {
  std::u16string name;
  if (HRESULT hr = call.ReadText(0, name); FAILED(hr)) return hr;
  if (name.empty()) return call.Raise(u"SaveAs needs a file name.", E_INVALIDARG);
  // The system would end the name at the zero and write a file the call did not name.
  if (name.find(u'\0') != std::u16string::npos)
    return call.Raise(u"The file name contains a zero character.", E_INVALIDARG);
  std::filesystem::path file;
  try {
    file = std::filesystem::path(name);
  } catch (const std::exception&) {
    return call.Raise(u"The file name is not valid text.", E_INVALIDARG);
  }
  if (file.is_relative()) file = settings.workingFolder / file;
  xls::SaveResult saved = xls::SaveWorkbook(workbook.Contents(), file);
  if (!saved.ok()) return call.Raise(xls::Utf16FromUtf8(saved.message), CodeOf(saved.error));
  workbook.Rename(file.filename().u16string());
  return S_OK;
}

}  // namespace model
