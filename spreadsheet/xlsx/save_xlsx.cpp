#include "xlsx/save_xlsx.h"

#include <xlsxwriter.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <new>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

#include "xls/atomic_file.h"
#include "xls/utf8_text.h"
#include "xlsx_formats.h"
#include "xlsx_layout.h"

namespace xlsx {
namespace {

std::atomic<unsigned> temporary_counter{0};

// libxlsxwriter writes only to a file of its own naming; it goes to the temporary folder and
// takes the target's place through the same atomic replacement as every other save.
class ScratchFile {
 public:
  ScratchFile()
      : path_(std::filesystem::temp_directory_path() /
              ("xlfill-" + std::to_string(getpid()) + "-" + std::to_string(temporary_counter++) + ".xlsx")) {}
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Owns the workbook until it is closed, so that an error on the way frees it.
struct OpenWorkbook {
  lxw_workbook* book;
  ~OpenWorkbook() {
    if (book) workbook_close(book);
  }
  lxw_error Close() { return workbook_close(std::exchange(book, nullptr)); }
};

lxw_error WriteCell(lxw_worksheet* sheet, const xls::CellRef& ref, const xls::CellValue& value, lxw_format* format) {
  if (const double* number = std::get_if<double>(&value))
    return worksheet_write_number(sheet, ref.row, ref.column, xls::StorableNumber(*number), format);
  if (const bool* boolean = std::get_if<bool>(&value))
    return worksheet_write_boolean(sheet, ref.row, ref.column, *boolean, format);
  if (const std::u16string* text = std::get_if<std::u16string>(&value)) {
    if (text->size() > xls::kMaxTextUnits) return LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED;
    return worksheet_write_string(sheet, ref.row, ref.column, xls::Utf8FromUtf16(*text).c_str(), format);
  }
  // libxlsxwriter has no call for an error constant; a formula of the error alone gives the
  // same value to every reader that calculates.
  if (const xls::CellError* error = std::get_if<xls::CellError>(&value)) {
    std::string text(xls::ErrorText(*error));
    return worksheet_write_formula_str(sheet, ref.row, ref.column, text.c_str(), format, text.c_str());
  }
  return worksheet_write_blank(sheet, ref.row, ref.column, format);
}

// A formula with its last result. libxlsxwriter keeps a result as a number or a text only: a
// boolean is kept as 1 or 0 and an error as its text, which readers that calculate replace.
lxw_error WriteFormulaCell(lxw_worksheet* sheet, const xls::CellRef& ref, const xls::CellFormula& formula,
                           const xls::CellValue& value, lxw_format* format) {
  std::string text = xls::Utf8FromUtf16(formula.text);
  if (const double* number = std::get_if<double>(&value))
    return worksheet_write_formula_num(sheet, ref.row, ref.column, text.c_str(), format, xls::StorableNumber(*number));
  if (const bool* boolean = std::get_if<bool>(&value))
    return worksheet_write_formula_num(sheet, ref.row, ref.column, text.c_str(), format, *boolean ? 1 : 0);
  std::string result;
  if (const std::u16string* shown = std::get_if<std::u16string>(&value)) result = xls::Utf8FromUtf16(*shown);
  if (const xls::CellError* error = std::get_if<xls::CellError>(&value)) result = xls::ErrorText(*error);
  return worksheet_write_formula_str(sheet, ref.row, ref.column, text.c_str(), format, result.c_str());
}

// Every cell with a value, and every formatted cell without one, with its format.
lxw_error WriteCells(lxw_workbook* book, lxw_worksheet* written, const xls::SheetData& sheet) {
  SheetFormatMap formats(book, sheet.formats);
  auto write = [&](xls::CellRef at, const xls::CellValue& value) {
    const std::uint16_t index = sheet.formats.IndexAt(at);
    lxw_format* format = formats.For(index);
    if (index != 0 && !format) return LXW_ERROR_MEMORY_MALLOC_FAILED;
    if (auto formula = sheet.formulas.find(at); formula != sheet.formulas.end())
      return WriteFormulaCell(written, at, formula->second, value, format);
    return WriteCell(written, at, value, format);
  };
  for (const auto& [at, value] : sheet.cells) {
    if (lxw_error error = write(at, value); error != LXW_NO_ERROR) return error;
  }
  for (std::size_t row = 0; row < sheet.formats.RowsInUse(); ++row) {
    const std::span<const std::uint16_t> indexes = sheet.formats.Row(static_cast<std::uint16_t>(row));
    for (std::size_t column = 0; column < indexes.size(); ++column) {
      const xls::CellRef at{static_cast<std::uint16_t>(row), static_cast<std::uint8_t>(column)};
      if (indexes[column] == 0 || sheet.cells.contains(at)) continue;
      if (lxw_error error = write(at, std::monostate()); error != LXW_NO_ERROR) return error;
    }
  }
  return LXW_NO_ERROR;
}

}  // namespace

xls::SaveResult SaveWorkbookAsXlsx(const xls::WorkbookView& workbook, const std::filesystem::path& path) {
  auto failure = [&](xls::SaveError error, const std::string& why) {
    return xls::SaveResult{error, "cannot save '" + path.string() + "': " + why};
  };
  try {
    ScratchFile scratch;
    OpenWorkbook book{workbook_new(scratch.path().string().c_str())};
    if (!book.book) return failure(xls::SaveError::kOutOfMemory, "cannot start the workbook");
    UseTheDefaultFont(book.book);
    std::string author = xls::Utf8FromUtf16(workbook.properties.author);
    lxw_doc_properties properties{};
    properties.author = author.data();
    properties.created = std::chrono::system_clock::to_time_t(workbook.properties.created);
    workbook_set_properties(book.book, &properties);
    for (const xls::SheetData* sheet : workbook.sheets) {
      std::string name = xls::Utf8FromUtf16(sheet->name);
      lxw_worksheet* written = workbook_add_worksheet(book.book, name.c_str());
      if (!written) return failure(xls::SaveError::kInvalidData, "the sheet name '" + name + "' is not allowed");
      lxw_error error = WriteLayout(written, sheet->layout);
      if (error == LXW_NO_ERROR) error = WriteCells(book.book, written, *sheet);
      if (error != LXW_NO_ERROR)
        return failure(error == LXW_ERROR_MEMORY_MALLOC_FAILED ? xls::SaveError::kOutOfMemory
                                                               : xls::SaveError::kInvalidData,
                       "sheet '" + name + "': " + lxw_strerror(error));
    }
    if (lxw_error error = book.Close(); error != LXW_NO_ERROR)
      return failure(xls::SaveError::kIoError, std::string("cannot write the temporary file: ") + lxw_strerror(error));
    // Read back in one read, not a byte at a time.
    std::vector<std::uint8_t> bytes(std::filesystem::file_size(scratch.path()));
    std::ifstream in(scratch.path(), std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
      return failure(xls::SaveError::kIoError, "cannot read the temporary file back");
    return xls::ReplaceFileAtomically(path, bytes);
  } catch (const std::bad_alloc&) {
    return failure(xls::SaveError::kOutOfMemory, "out of memory");
  } catch (const std::filesystem::filesystem_error& error) {
    return failure(xls::SaveError::kIoError, error.what());
  }
}

}  // namespace xlsx
