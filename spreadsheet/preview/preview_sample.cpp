// preview_sample FOLDER: writes the print preview of the sheet the program
// fills ("Sheet4" of "Book1": "Cell A1".."Cell E50", 1.1..55, the amounts)
// into FOLDER and prints the names of the pages written.
#include <cstdio>

#include "print_preview.h"
#include "program_sheet.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: preview_sample FOLDER\n");
    return 2;
  }
  const preview::PreviewResult result = preview::PrintPreviewSheet(u"Book1", preview::ProgramSheet(), argv[1]);
  if (!result.ok()) {
    std::fprintf(stderr, "preview_sample: %s\n", result.message.c_str());
    return 1;
  }
  for (const auto& page : result.pages) std::printf("%s\n", page.string().c_str());
  return 0;
}
