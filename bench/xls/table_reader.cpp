// Opens a workbook file with the server's readers, as a process of its own, so that it is
// timed as a whole against its peers' processes.
//   xls_table_reader FILE          open the .xls or .xlsx file
//   xls_table_reader --build-only  build the benchmark's table in memory instead, the yardstick
//                                  of the memory the opened cells take
// Either way the last line of its output gives the process's peak memory ("peak_kib N").
#include <cstdio>
#include <cstring>
#include <string>

#include "openxml/read_xlsx.h"
#include "peak_memory.h"
#include "table_data.h"
#include "xls/open_workbook.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xls_table_reader FILE | --build-only\n");
    return 2;
  }
  auto* workbook = new xls::WorkbookData();
  if (std::strcmp(argv[1], "--build-only") == 0) {
    *workbook = bench::TableWorkbook();
  } else {
    std::vector<std::uint8_t> bytes;
    xls::OpenResult result = xls::ReadWholeFile(argv[1], bytes);
    if (result.ok()) {
      result = xls::IsCompoundFile(bytes) ? xls::ReadWorkbook(bytes, *workbook) : openxml::ReadXlsxWorkbook(bytes, *workbook);
    }
    if (!result.ok()) {
      std::fprintf(stderr, "%s\n", result.message.c_str());
      return 1;
    }
  }
  std::printf("peak_kib %ld\n", bench::PeakKib());
  // The workbook is left for the system to free as the process ends.
  return 0;
}
