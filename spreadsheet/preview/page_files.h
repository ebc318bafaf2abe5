// Printed pages drawn, encoded and written to their files on several cores.
#pragma once

#include <filesystem>
#include <span>

#include "preview_result.h"
#include "printed_pages.h"

namespace preview {

// One page to print and the file it goes into.
struct PageFile {
  SheetPage printed;  // its texts live as long as the pages are written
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
