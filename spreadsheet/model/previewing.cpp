/*
 * Hands a sheet's data and page range to the host's renderer, and turns a failure text that comes
 * back into the call's error.
 */
#include "previewing.h"

#include "xls/utf8_text.h"

namespace model {

HRESULT PreviewSheet(MemberCall& call, const ServerSettings& settings, const Workbook& workbook, const Sheet& sheet,
                     int32_t from, int32_t to) {
  if (!settings.previewRenderer) return S_OK;
  std::string failure = settings.previewRenderer(settings.previewFolder, workbook.Name(), sheet.data, from, to);
  if (!failure.empty()) return call.Raise(xls::Utf16FromUtf8(failure));
  return S_OK;
}

}  // namespace model
