#include "printing.h"

#include <filesystem>

#include "exporting.h"
#include "file_names.h"
#include "previewing.h"

namespace model {

// Copies and Collate change nothing in pictures or in one document; a printer named is one this
// server does not have, and printing to a file needs the file's name, as nobody is asked for it.
HRESULT PrintOut(MemberCall& call, const ServerSettings& settings, const Workbook& workbook, const Sheet& sheet) {
  int32_t from = 1, to = 0, copies = 1;
  if (HRESULT hr = ReadPageNumber(call, 0, from); FAILED(hr)) return hr;
  if (HRESULT hr = ReadPageNumber(call, 1, to); FAILED(hr)) return hr;
  if (call.Given(2)) {
    if (HRESULT hr = call.ReadInteger(2, copies); FAILED(hr)) return hr;
    if (copies < 1) return call.Raise(u"PrintOut method of Worksheet class failed: Copies must be 1 or more.");
  }
  bool preview = false, toFile = false;
  if (call.Given(3))
    if (HRESULT hr = call.ReadBoolean(3, preview); FAILED(hr)) return hr;
  if (call.Given(4))
    return call.Raise(u"PrintOut method of Worksheet class failed: this server has no printers; its pages go into "
                      u"the preview folder, or into the file PrToFileName names.");
  if (call.Given(5))
    if (HRESULT hr = call.ReadBoolean(5, toFile); FAILED(hr)) return hr;
  if (call.Given(6)) {
    bool collate = false;
    if (HRESULT hr = call.ReadBoolean(6, collate); FAILED(hr)) return hr;
  }
  if (preview) return PreviewSheet(call, settings, workbook, sheet);
  if (!call.Given(7)) {
    if (toFile) return call.Raise(u"PrintOut method of Worksheet class failed: printing to a file needs PrToFileName.");
    return PreviewSheet(call, settings, workbook, sheet, from, to);
  }
  std::filesystem::path file;
  if (HRESULT hr = ReadFileName(call, 7, settings, u"PrintOut", file); FAILED(hr)) return hr;
  xls::WorkbookView contents = workbook.Contents();
  contents.sheets = {&sheet.data};
  return WritePdfPages(call, settings, workbook, contents, file, from, to, false);
}

}  // namespace model
