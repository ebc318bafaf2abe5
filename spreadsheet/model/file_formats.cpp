/*
 * Maps format numbers and file extensions to the kinds of file through two small tables searched
 * in order. Several numbers share a kind, so a kind does not lead back to one number, while each
 * kind has one extension.
 */
#include "file_formats.h"

#include <algorithm>

namespace model {
namespace {

struct FormatNumber {
  int32_t fileFormat;
  FileKind kind;
};

constexpr FormatNumber kFormatNumbers[] = {
    {56, FileKind::kExcel97}, {43, FileKind::kExcel97}, {-4143, FileKind::kExcel97},
    {51, FileKind::kOpenXml}, {6, FileKind::kCsv},      {23, FileKind::kCsv},
};

struct Extension {
  std::u16string_view text;
  FileKind kind;
};

constexpr Extension kExtensions[] = {
    {u".xls", FileKind::kExcel97}, {u".xlsx", FileKind::kOpenXml}, {u".csv", FileKind::kCsv}};

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

}  // namespace

std::optional<FileKind> KindOfFileFormat(int32_t fileFormat) {
  for (const FormatNumber& number : kFormatNumbers)
    if (number.fileFormat == fileFormat) return number.kind;
  return std::nullopt;
}

std::optional<FileKind> KindOfExtension(std::u16string_view extension) {
  for (const Extension& known : kExtensions) {
    // Only the caller's extension is lowered, so ".XLS" matches ".xls"; entries in the table must
    // therefore be written in lower case, dot included.
    if (std::ranges::equal(extension, known.text, {}, LowerAscii)) return known.kind;
  }
  return std::nullopt;
}

std::u16string_view ExtensionOf(FileKind kind) {
  for (const Extension& known : kExtensions)
    if (known.kind == kind) return known.text;
  return u"";
}

}  // namespace model
