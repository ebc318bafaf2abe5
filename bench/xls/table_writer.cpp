// Writes the benchmark's table (65,536 rows × 7 columns, see table_data.h) with the workbook
// writer, as a process of its own, so that it is timed as a whole against its peers' processes.
//   xls_table_writer FILE          build the table and save it
//   xls_table_writer --build-only  build the table and stop, the yardstick of its memory
// Either way the last line of its output gives the process's peak memory ("peak_kib N"). The
// table is left for the system to free as the process ends, as a server that saves keeps it.
#include <cstdio>
#include <cstring>
#include <string>

#include "peak_memory.h"
#include "table_data.h"
#include "xls/save_workbook.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xls_table_writer FILE | --build-only\n");
    return 2;
  }
  auto* workbook = new xls::WorkbookData(bench::TableWorkbook());
  if (std::strcmp(argv[1], "--build-only") != 0) {
    xls::SaveResult result = xls::SaveWorkbook(*workbook, argv[1]);
    if (!result.ok()) {
      std::fprintf(stderr, "%s\n", result.message.c_str());
      return 1;
    }
  }
  std::printf("peak_kib %ld\n", bench::PeakKib());
  return 0;
}
