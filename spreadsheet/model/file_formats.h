// The file formats SaveAs writes, named by the FileFormat numbers of the application and by
// the extensions of file names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace model {

enum class FileKind {
  kExcel97,   // .xls: xlExcel8 (56), xlExcel9795 (43), xlWorkbookNormal (-4143)
  kOpenXml,   // .xlsx: xlOpenXMLWorkbook (51)
  kCsv,       // .csv of the active sheet: xlCSV (6), xlCSVWindows (23)
};

// Null for a number this server does not write.
std::optional<FileKind> KindOfFileFormat(int32_t fileFormat);
// The kind an extension (".xls", any case) names; null for any other extension.
std::optional<FileKind> KindOfExtension(std::u16string_view extension);
std::u16string_view ExtensionOf(FileKind kind);

}  // namespace model
