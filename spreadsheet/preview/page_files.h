// Printed pages drawn, encoded and written to their files on several cores.
#pragma once

#include <filesystem>
#include <span>

#include "page_layout.h"
#include "preview_result.h"
#include "xls/workbook_data.h"

namespace preview {

// One page to print and the file it goes into.
struct PageFile {
  const xls::SheetData* sheet = nullptr;
  PrintPage page;
  std::filesystem::path file;
};

// Draws the pages on up to `threads` threads, the sheets only read, and puts
// each file in place as one step, in the order given. The first failure
// stops the rest: `result` then lists the files put in place before it, and
// no later file is touched. Adds to `result.pages`; sets the error on failure.
void WritePageFiles(std::span<const PageFile> pages, int threads, PreviewResult& result);

// The threads a preview uses: one for each core.
int PreviewThreads();

}  // namespace preview
