/*
 * Reads and checks the arguments of an export before anything is written, then hands the pages to
 * the renderer from the settings. The readers leave the caller's default in place for an omitted
 * optional argument, and a refused value raises a message and blames its position. WritePdfPages
 * is the shared last step and makes its own checks of the folder and the renderer.
 */
#include "exporting.h"

#include <filesystem>
#include <string>

#include "file_names.h"
#include "saving.h"
#include "xls/utf8_text.h"

namespace model {
namespace {

// XlFixedFormatType and XlFixedFormatQuality.
constexpr int32_t kTypePdf = 0;
// Known only so that asking for XPS gets a message of its own; it is refused like the other types.
constexpr int32_t kTypeXps = 1;
constexpr int32_t kQualityStandard = 0;
constexpr int32_t kQualityMinimum = 1;

std::u16string NumberText(int32_t number) {
  std::string digits = std::to_string(number);
  return std::u16string(digits.begin(), digits.end());
}

HRESULT ReadType(MemberCall& call) {
  int32_t type = kTypePdf;
  if (HRESULT hr = call.ReadInteger(0, type); FAILED(hr)) return hr;
  if (type == kTypePdf) return S_OK;
  call.Raise(type == kTypeXps ? u"This server writes no XPS files; it exports PDF files (Type 0)."
                              : u"Type " + NumberText(type) + u" is no fixed format; PDF is 0 and XPS is 1.");
  return call.BlameArgument(0, DISP_E_EXCEPTION);
}

// A vector drawing looks the same at either quality.
HRESULT ReadQuality(MemberCall& call) {
  if (!call.Given(2)) return S_OK;
  int32_t quality = kQualityStandard;
  if (HRESULT hr = call.ReadInteger(2, quality); FAILED(hr)) return hr;
  if (quality == kQualityStandard || quality == kQualityMinimum) return S_OK;
  call.Raise(u"Quality " + NumberText(quality) + u" is neither standard (0) nor minimum (1).");
  return call.BlameArgument(2, DISP_E_EXCEPTION);
}

HRESULT ReadFlag(MemberCall& call, unsigned k, bool& flag) { return call.Given(k) ? call.ReadBoolean(k, flag) : S_OK; }

}  // namespace

// An omitted page keeps the caller's default, which may lie outside the range checked here: `to`
// starts as 0 for the last page, yet a 0 given by the client is refused.
HRESULT ReadPageNumber(MemberCall& call, unsigned k, int32_t& page) {
  if (!call.Given(k)) return S_OK;
  if (HRESULT hr = call.ReadInteger(k, page); FAILED(hr)) return hr;
  if (page >= 1) return S_OK;
  call.Raise(u"Page " + NumberText(page) + u" does not exist; pages are counted from 1.");
  return call.BlameArgument(k, DISP_E_EXCEPTION);
}

HRESULT ExportAsFixedFormat(MemberCall& call, const ServerSettings& settings, const Workbook& workbook,
                            xls::WorkbookView contents) {
  // Positions 0 to 7 are read below; FixedFormatExtClassPtr, at position 8, is not supported.
  if (HRESULT hr = call.RefuseGivenFrom(8); FAILED(hr)) return hr;
  if (HRESULT hr = ReadType(call); FAILED(hr)) return hr;
  if (HRESULT hr = ReadQuality(call); FAILED(hr)) return hr;
  bool withProperties = true;
  // No sheet has a print area, so the pages are the same either way; a
  // server nobody looks at has no viewer to open the file in.
  bool ignorePrintAreas = false;
  bool openAfterPublish = false;
  int32_t from = 1;
  int32_t to = 0;
  // Only withProperties is passed on; the other two are read so that a value that is no boolean
  // still fails the call.
  for (auto [k, flag] : {std::pair{3u, &withProperties}, {4u, &ignorePrintAreas}, {7u, &openAfterPublish}}) {
    if (HRESULT hr = ReadFlag(call, k, *flag); FAILED(hr)) return hr;
  }
  if (HRESULT hr = ReadPageNumber(call, 5, from); FAILED(hr)) return hr;
  if (HRESULT hr = ReadPageNumber(call, 6, to); FAILED(hr)) return hr;

  // The stem drops the workbook's own extension, so "Sales.xls" becomes "Sales" and then
  // "Sales.pdf" below. A Filename given with an extension keeps it.
  std::filesystem::path file = settings.workingFolder / std::filesystem::path(workbook.Name()).stem();
  if (call.Given(1)) {
    if (HRESULT hr = ReadFileName(call, 1, settings, u"ExportAsFixedFormat", file); FAILED(hr)) return hr;
  }
  if (!file.has_extension()) file += ".pdf";
  return WritePdfPages(call, settings, workbook, contents, file, from, to, withProperties);
}

HRESULT WritePdfPages(MemberCall& call, const ServerSettings& settings, const Workbook& workbook,
                      xls::WorkbookView contents, const std::filesystem::path& file, int32_t from, int32_t to,
                      bool withProperties) {
  // Both refusals come before the renderer is called, so they leave an existing file untouched.
  if (HRESULT hr = RefuseReservedFolder(call, settings, file); FAILED(hr)) return hr;
  if (!settings.pdfRenderer) return call.Raise(u"This build of the server writes no PDF files.");
  // `contents` was passed by value, so the stamp does not reach the properties in the caller's
  // view.
  StampAsWrittenNow(contents);
  // The renderer reports failure as UTF-8 text, and an empty result means success; the text
  // becomes the message of the raised error.
  const std::string failure = settings.pdfRenderer(file, workbook.Name(), contents, from, to, withProperties);
  if (!failure.empty()) return call.Raise(xls::Utf16FromUtf8(failure));
  return S_OK;
}

}  // namespace model
