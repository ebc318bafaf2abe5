/*
 * Loads a workbook in two stages: ReadWholeFile brings the file's bytes into memory, then
 * ReadWorkbook finds the workbook stream in the container and has ReadWorkbookStream fill the
 * WorkbookData. Faults below ReadWorkbook arrive as exceptions and leave it as an OpenResult. The
 * messages of both stages are fragments without the path, which OpenWorkbook puts in front. After
 * a failure the WorkbookData is empty.
 */
#include "xls/open_workbook.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <new>
#include <system_error>

#include "compound_file_layout.h"
#include "compound_file_reader.h"
#include "read_failure.h"
#include "workbook_stream_reader.h"

namespace xls {

OpenResult ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes, std::uint64_t limit) {
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) return OpenResult{OpenError::kNotFound, "there is no such file"};
  if (std::filesystem::is_directory(status)) return OpenResult{OpenError::kIsAFolder, "it is a folder"};
  std::uint64_t size = std::filesystem::file_size(path, error);
  if (error) return OpenResult{OpenError::kIoError, "its size cannot be read (" + error.message() + ")"};
  // Tested before the buffer is sized, so that a file over the limit costs no memory.
  if (size > limit) {
    return OpenResult{OpenError::kTooBig,
                      "it has " + std::to_string(size) + " bytes, more than the " + std::to_string(limit) + " this server opens"};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return OpenResult{OpenError::kAccessDenied, "it may not be read"};
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return OpenResult{OpenError::kOutOfMemory, "out of memory"};
  }
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  // The file may have shrunk since its size was taken; a partly filled buffer is not handed on.
  if (static_cast<std::uint64_t>(in.gcount()) != size) {
    bytes.clear();
    return OpenResult{OpenError::kIoError, "it could not be read whole"};
  }
  return {};
}

bool IsCompoundFile(std::span<const std::uint8_t> file) {
  // The length comes first, because std::equal would read past the end of a shorter file.
  return file.size() >= sizeof kCompoundFileSignature &&
         std::equal(std::begin(kCompoundFileSignature), std::end(kCompoundFileSignature), file.begin());
}

OpenResult ReadWorkbook(std::span<const std::uint8_t> file, WorkbookData& workbook) {
  workbook = WorkbookData();
  try {
    CompoundFileReader container(file);
    std::optional<StreamBytes> stream = container.Stream(u"Workbook");
    if (!stream) {
      // Older workbooks name their stream "Book"; looking for it tells an old workbook apart from
      // a Compound File of another kind.
      if (container.Stream(u"Book")) {
        return {OpenError::kUnsupported, "it is a workbook of Excel 5.0/95 or older, which this server does not open"};
      }
      return {OpenError::kNotAWorkbook, "it is a Compound File without a workbook stream"};
    }
    ReadWorkbookStream(stream->bytes(), workbook);
    return {};
  } catch (const ReadFailure& failure) {
    // Sheets read before the fault may already be in `workbook`; they are dropped so that the
    // caller never sees half a workbook.
    workbook = WorkbookData();
    return {failure.error, failure.error == OpenError::kDamaged ? "the file is damaged: " + failure.message : failure.message};
  } catch (const std::bad_alloc&) {
    workbook = WorkbookData();
    return {OpenError::kOutOfMemory, "out of memory"};
  }
}

OpenResult OpenWorkbook(const std::filesystem::path& path, WorkbookData& workbook) {
  workbook = WorkbookData();
  std::vector<std::uint8_t> bytes;
  OpenResult result = ReadWholeFile(path, bytes);
  if (result.ok()) result = ReadWorkbook(bytes, workbook);
  // Completes the fragment, as in "cannot open 'a.xls': there is no such file".
  if (!result.ok()) result.message = "cannot open '" + path.string() + "': " + result.message;
  return result;
}

}  // namespace xls
