#include "saving.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "csv/sheet_csv.h"
#include "file_names.h"
#include "formula/biff8_tokens.h"
#include "user_name.h"
#include "xls/save_workbook.h"
#include "xls/utf8_text.h"
#include "xlsx/save_xlsx.h"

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


// Whether `file` would land in `folder` itself, however either is spelled.
bool InFolder(const std::filesystem::path& file, const std::filesystem::path& folder) {
  std::error_code unknown;
  return !folder.empty() && std::filesystem::equivalent(file.parent_path(), folder, unknown);
}

std::u16string FormatNumberText(int32_t format) {
  std::string digits = std::to_string(format);
  return std::u16string(digits.begin(), digits.end());
}

// The name a workbook is saved under without one from the client: its own file, or its name in
// the working folder, with the extension of its format where the name has none.
std::filesystem::path OwnFile(const Workbook& workbook, const ServerSettings& settings) {
  if (!workbook.File().empty()) return workbook.File();
  std::filesystem::path file = settings.workingFolder / workbook.Name();
  if (!file.has_extension()) file += std::u16string(ExtensionOf(workbook.Kind()));
  return file;
}

// The format follows FileFormat (the call's argument 1, where `withFormat` says it has one)
// where it is given, which must then fit the extension; otherwise the extension, and for a name
// whose extension names no format, the workbook's own format. A name without an extension gets
// the one of its format.
HRESULT ChooseKind(MemberCall& call, bool withFormat, const Workbook& workbook, std::filesystem::path& file,
                   FileKind& kind) {
  std::u16string extension = file.extension().u16string();
  std::optional<FileKind> named = KindOfExtension(extension);
  kind = named.value_or(workbook.Kind());
  if (withFormat && call.Given(1)) {
    int32_t format = 0;
    if (HRESULT hr = call.ReadInteger(1, format); FAILED(hr)) return hr;
    std::optional<FileKind> asked = KindOfFileFormat(format);
    if (!asked) {
      call.Raise(u"SaveAs does not write FileFormat " + FormatNumberText(format) +
                 u"; it writes 56, 43 and -4143 (.xls), 51 (.xlsx), 6 and 23 (.csv).");
      return call.BlameArgument(1, DISP_E_EXCEPTION);
    }
    if (named && *named != *asked) {
      call.Raise(u"The extension \"" + extension + u"\" does not fit FileFormat " + FormatNumberText(format) +
                 u", which is saved as \"" + std::u16string(ExtensionOf(*asked)) + u"\".");
      return call.BlameArgument(1, DISP_E_EXCEPTION);
    }
    kind = *asked;
  }
  if (extension.empty()) file += std::u16string(ExtensionOf(kind));
  return S_OK;
}

// The formulas in the parsed form of Excel 97 files, for the sheets in their present order.
void StoreFileTokens(Workbook& workbook) {
  std::vector<xls::SheetData*> sheets;
  for (const auto& sheet : workbook.Sheets()) sheets.push_back(&sheet->data);
  formula::StoreFileTokens(workbook.Calculation(), workbook, sheets);
}

xls::SaveResult Write(Workbook& workbook, const std::filesystem::path& file, FileKind kind) {
  if (kind == FileKind::kExcel97) StoreFileTokens(workbook);
  xls::WorkbookView contents = workbook.Contents();
  StampAsWrittenNow(contents);
  switch (kind) {
    case FileKind::kExcel97: return xls::SaveWorkbook(contents, file);
    case FileKind::kOpenXml: return xlsx::SaveWorkbookAsXlsx(contents, file);
    case FileKind::kCsv: return csv::SaveSheetAsCsv(workbook.ActiveSheet()->data, file);
  }
  return {xls::SaveError::kInvalidData, "cannot save '" + file.string() + "': unknown format"};
}

HRESULT SaveTo(MemberCall& call, const ServerSettings& settings, Workbook& workbook, const std::filesystem::path& file,
               FileKind kind) {
  if (HRESULT hr = RefuseReservedFolder(call, settings, file); FAILED(hr)) return hr;
  std::error_code unknown;
  if (workbook.ReadOnly() && std::filesystem::equivalent(file, workbook.File(), unknown))
    return call.Raise(u"'" + workbook.Name() + u"' was opened read-only; save it under another name with SaveAs.",
                      kApplicationError);
  xls::SaveResult saved = Write(workbook, file, kind);
  if (!saved.ok()) return call.Raise(xls::Utf16FromUtf8(saved.message), CodeOf(saved.error));
  workbook.SavedAs(file, kind);
  return S_OK;
}

}  // namespace

HRESULT RefuseReservedFolder(MemberCall& call, const ServerSettings& settings, const std::filesystem::path& file) {
  if (InFolder(file, settings.reservedFolder))
    return call.Raise(u"The file may not go into the folder where the server publishes itself.", kApplicationError);
  return S_OK;
}

void StampAsWrittenNow(xls::WorkbookView& contents) {
  contents.properties.application = kApplicationName;
  contents.properties.author = CurrentUserName();
  contents.properties.saved = std::chrono::system_clock::now();
}

HRESULT SaveWorkbookAs(MemberCall& call, const ServerSettings& settings, Workbook& workbook) {
  if (HRESULT hr = call.RefuseGivenFrom(2); FAILED(hr)) return hr;
  std::filesystem::path file = OwnFile(workbook, settings);
  if (call.Given(0)) {
    if (HRESULT hr = ReadFileName(call, 0, settings, u"SaveAs", file); FAILED(hr)) return hr;
  }
  FileKind kind;
  if (HRESULT hr = ChooseKind(call, true, workbook, file, kind); FAILED(hr)) return hr;
  return SaveTo(call, settings, workbook, file, kind);
}

HRESULT SaveWorkbookUnder(MemberCall& call, unsigned k, const ServerSettings& settings, Workbook& workbook) {
  std::filesystem::path file;
  if (HRESULT hr = ReadFileName(call, k, settings, u"Close", file); FAILED(hr)) return hr;
  FileKind kind;
  if (HRESULT hr = ChooseKind(call, false, workbook, file, kind); FAILED(hr)) return hr;
  return SaveTo(call, settings, workbook, file, kind);
}

HRESULT SaveWorkbook(MemberCall& call, const ServerSettings& settings, Workbook& workbook) {
  return SaveTo(call, settings, workbook, OwnFile(workbook, settings), workbook.Kind());
}

}  // namespace model
