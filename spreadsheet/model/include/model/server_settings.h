// What the host of the server decides: where files go and whether the
// conversation is traced.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform.h"
#include "xls/workbook_data.h"

namespace model {

// Renders one sheet's print pages `from` to `to` (counted from 1; `to` 0: the
// last) into `folder`; gives an English message naming the cause on failure,
// empty on success. The host supplies it where a renderer exists; without one
// PrintPreview shows nothing and succeeds.
using PreviewRenderer =
    std::function<std::string(const std::filesystem::path& folder, const std::u16string& workbookName,
                              const xls::SheetData& sheet, int from, int to)>;

// Writes the print pages of `contents`' sheets (of the workbook `workbookName`) from page `from` to page `to`
// (counted from 1 through all of them; `to` 0: the last) into one PDF file
// that replaces `file` as one step, with the document's properties where
// `withProperties`; gives an English message naming the cause on failure,
// empty on success. The host supplies it where a renderer exists; without one
// ExportAsFixedFormat fails.
using PdfRenderer =
    std::function<std::string(const std::filesystem::path& file, std::u16string_view workbookName,
                              const xls::WorkbookView& contents, int from, int to, bool withProperties)>;

// Sees each new Application before the client that created it does; a host
// that publishes its running instance does it here.
using ApplicationObserver = std::function<void(IDispatch* application)>;

struct ServerSettings {
  // Relative SaveAs names resolve against it; empty: the current directory
  // when the server is registered.
  std::filesystem::path workingFolder;
  // Where print preview pages go; empty: the working folder.
  std::filesystem::path previewFolder;
  // One JSON line per Invoke is appended here; empty: no trace.
  std::filesystem::path traceFile;
  // A folder SaveAs never writes into (the host's running object table, where
  // its socket is); empty: none.
  std::filesystem::path reservedFolder;
  PreviewRenderer previewRenderer;
  PdfRenderer pdfRenderer;
  ApplicationObserver applicationCreated;  // may be empty
  // Which client the call being served comes from, where several share one
  // application: a workbook belongs to the client that added it, and Quit
  // closes only the caller's. Unset: every call is the same client's.
  std::function<std::uint64_t()> currentClient;
};

// The settings with the defaults filled in.
ServerSettings ResolveSettings(ServerSettings settings);

}  // namespace model
