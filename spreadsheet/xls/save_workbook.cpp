/*
 * Saves a workbook as a Compound File of three streams: the workbook itself and two property sets.
 * The cell data and the total size are both checked before ReplaceFileAtomically is called, so a
 * workbook rejected by either check leaves a file already at the path untouched. Running out of
 * memory becomes a SaveResult too.
 */
#include "xls/save_workbook.h"

#include <new>

#include "compound_file.h"
#include "property_sets.h"
#include "workbook_stream.h"
#include "xls/atomic_file.h"

namespace xls {

SaveResult SaveWorkbook(const WorkbookView& workbook, const std::filesystem::path& path) {
  auto invalid = [&](const std::string& why) {
    return SaveResult{SaveError::kInvalidData, "cannot save '" + path.string() + "': " + why};
  };
  try {
    WorkbookStream stream;
    if (auto violation = BuildWorkbookStream(workbook, stream)) return invalid(*violation);
    ByteBuffer summary = BuildSummaryInformation(workbook.properties);
    ByteBuffer document_summary = BuildDocumentSummaryInformation();
    const StreamSource streams[] = {
        {u"Workbook", stream.Pieces(), true},
        {kSummaryInformationName, {summary.bytes()}},
        {kDocumentSummaryInformationName, {document_summary.bytes()}},
    };
    // The final size is worked out from the stored stream sizes alone, before the container is
    // built.
    std::vector<std::uint64_t> sizes;
    for (const StreamSource& source : streams) sizes.push_back(StoredStreamSize(source));
    if (CompoundFileSize(sizes) > kMaxCompoundFileBytes) {
      return invalid("the file would be larger than 2 GB, the most an Excel 97 file holds");
    }
    CompoundFile file(streams);
    return ReplaceFileAtomically(path, file.Pieces());
  } catch (const std::bad_alloc&) {
    return {SaveError::kOutOfMemory, "cannot save '" + path.string() + "': out of memory"};
  }
}

}  // namespace xls
