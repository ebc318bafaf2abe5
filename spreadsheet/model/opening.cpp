#include "opening.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "csv/read_csv.h"
#include "file_names.h"
#include "openxml/read_xlsx.h"
#include "xls/open_workbook.h"
#include "xls/utf8_text.h"

namespace model {
namespace {

enum OpenArgument : unsigned { kFilename = 0, kReadOnly = 2, kFormat = 3, kDelimiter = 8, kLocal = 13 };

// What the file's first bytes say it is: a workbook format, or else delimited text, which a
// file named as a workbook (.xls, .xlsx) may not be.
xls::OpenResult KindOfContents(std::span<const std::uint8_t> bytes, const std::filesystem::path& file, FileKind& kind) {
  if (xls::IsCompoundFile(bytes)) {
    kind = FileKind::kExcel97;
  } else if (openxml::IsZipPackage(bytes)) {
    kind = FileKind::kOpenXml;
  } else if (KindOfExtension(file.extension().u16string()).value_or(FileKind::kCsv) != FileKind::kCsv) {
    return {xls::OpenError::kNotAWorkbook, "it is neither an Excel 97 nor an .xlsx workbook"};
  } else {
    kind = FileKind::kCsv;
  }
  return {};
}

// The delimiter of a text file. The application always splits a .csv file at commas, whatever
// Format says; other text files as Format says: 1 tabs (also when it is left out), 2 commas,
// 3 blanks, 4 semicolons, 5 none, 6 the first character of Delimiter.
HRESULT ReadTextLayout(MemberCall& call, const std::filesystem::path& file, csv::TextLayout& layout) {
  if (KindOfExtension(file.extension().u16string()) == FileKind::kCsv) {
    layout.delimiter = u',';
    return S_OK;
  }
  int32_t format = 1;
  if (call.Given(kFormat)) {
    if (HRESULT hr = call.ReadInteger(kFormat, format); FAILED(hr)) return hr;
  }
  static constexpr char16_t kDelimiters[] = {u'\t', u',', u' ', u';'};
  if (format >= 1 && format <= 4) {
    layout.delimiter = kDelimiters[format - 1];
  } else if (format == 5) {
    layout.delimiter.reset();
  } else if (format == 6) {
    std::u16string delimiter;
    if (call.Given(kDelimiter)) {
      if (HRESULT hr = call.ReadText(kDelimiter, delimiter); FAILED(hr)) return hr;
    }
    if (delimiter.empty()) {
      call.Raise(u"Format 6 splits the text at the first character of Delimiter, which is missing or empty.");
      return call.BlameArgument(call.Given(kDelimiter) ? kDelimiter : kFormat, DISP_E_EXCEPTION);
    }
    layout.delimiter = delimiter.front();
  } else {
    call.Raise(u"Format " + xls::Utf16FromUtf8(std::to_string(format)) +
               u" names no delimiter; it is 1 (tabs), 2 (commas), 3 (blanks), 4 (semicolons), 5 (none) or 6 (Delimiter).");
    return call.BlameArgument(kFormat, DISP_E_EXCEPTION);
  }
  return S_OK;
}

// The sheet of a text file is named after the file, as far as a sheet name may go.
std::u16string SheetNameOf(const std::filesystem::path& file) {
  std::u16string name = file.stem().u16string().substr(0, xls::kMaxSheetNameUnits);
  auto forbidden = [](char16_t unit) { return std::u16string_view(u":\\/?*[]").find(unit) != std::u16string_view::npos; };
  std::replace_if(name.begin(), name.end(), forbidden, u'_');
  return name.empty() ? u"Sheet1" : name;
}

xls::OpenResult ReadContents(std::span<const std::uint8_t> bytes, FileKind kind, const std::filesystem::path& file,
                             const csv::TextLayout& layout, xls::WorkbookData& contents) {
  switch (kind) {
    case FileKind::kExcel97: return xls::ReadWorkbook(bytes, contents);
    case FileKind::kOpenXml: return openxml::ReadXlsxWorkbook(bytes, contents);
    case FileKind::kCsv: {
      xls::SheetData& sheet = contents.sheets.emplace_back();
      sheet.name = SheetNameOf(file);
      xls::OpenResult read = csv::ReadDelimitedText(bytes, layout, sheet);
      if (!read.ok()) contents = xls::WorkbookData();
      return read;
    }
  }
  return {xls::OpenError::kUnsupported, "unknown format"};
}

// An open workbook of the file's name: the same file (returned in `same`), or null when none.
// Another file of that name is refused, as the application refuses two documents of one name.
HRESULT FindOpenNamesake(MemberCall& call, const Documents& documents, const std::filesystem::path& file,
                         std::shared_ptr<Workbook>& same) {
  std::u16string name = file.filename().u16string();
  for (const auto& workbook : documents.Workbooks()) {
    if (!SameName(workbook->Name(), name)) continue;
    std::error_code unknown;
    if (!workbook->File().empty() && std::filesystem::equivalent(workbook->File(), file, unknown)) {
      same = workbook;
      return S_OK;
    }
    return call.Raise(u"A document with the name '" + workbook->Name() +
                      u"' is already open. You cannot open two documents with the same name, even if the documents "
                      u"are in different folders.");
  }
  return S_OK;
}

}  // namespace

HRESULT OpenWorkbookFile(MemberCall& call, const ServerSettings& settings, Documents& documents, std::uint64_t owner,
                         std::shared_ptr<Workbook>& opened) {
  std::filesystem::path file;
  if (HRESULT hr = ReadFileName(call, kFilename, settings, u"Open", file); FAILED(hr)) return hr;
  bool readOnly = false;
  if (call.Given(kReadOnly)) {
    if (HRESULT hr = call.ReadBoolean(kReadOnly, readOnly); FAILED(hr)) return hr;
  }
  bool local = false;  // the server's locale splits .csv files at commas either way
  if (call.Given(kLocal)) {
    if (HRESULT hr = call.ReadBoolean(kLocal, local); FAILED(hr)) return hr;
  }
  csv::TextLayout layout;
  if (HRESULT hr = ReadTextLayout(call, file, layout); FAILED(hr)) return hr;
  std::shared_ptr<Workbook> same;
  if (HRESULT hr = FindOpenNamesake(call, documents, file, same); FAILED(hr)) return hr;
  if (same) {
    documents.Activate(same);
    opened = same;
    return S_OK;
  }

  std::vector<std::uint8_t> bytes;
  xls::WorkbookData contents;
  FileKind kind = FileKind::kCsv;
  xls::OpenResult read = xls::ReadWholeFile(file, bytes);
  if (read.ok()) read = KindOfContents(bytes, file, kind);
  if (read.ok()) read = ReadContents(bytes, kind, file, layout, contents);
  if (!read.ok()) return call.Raise(u"Cannot open '" + file.u16string() + u"': " + xls::Utf16FromUtf8(read.message));
  opened = Workbook::Opened(file, kind, std::move(contents), readOnly);
  documents.Add(opened, owner);
  return S_OK;
}

}  // namespace model
