// Writing the benchmark's table (65,536 × 7, table_data.h) as .xls, interleaved round by round
// with its peers on the same data: each whole process against each whole process (our writer's
// xls_table_writer, python3-xlwt, Apache POI HSSF, SheetJS), and in this process the save alone
// against writing a file of the same size the same way (flushed and renamed). Every round runs
// every contender once, in turn; the table at the end gives minimum and median of each and the
// ratios to ours, and the writer's memory: the peak of a saving process less that of one that
// only builds the table, against the file's size. XLS_BENCH_ROUNDS sets the rounds (default 5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "run_process.h"
#include "table_data.h"
#include "xls/atomic_file.h"
#include "xls/save_workbook.h"

namespace {

struct Sample {
  double seconds;
  bool process;  // a whole process, or a step in this one
};

struct Contender {
  std::string name;
  std::function<Sample()> run;
  std::vector<Sample> samples;
};

// Runs `argv` to its end with its output discarded; the time it took.
Sample RunProcess(const std::vector<std::string>& argv) {
  auto start = std::chrono::steady_clock::now();
  if (!bench::RunToEnd(argv)) {
    std::fprintf(stderr, "%s failed\n", argv[0].c_str());
    std::exit(1);
  }
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return {took.count(), true};
}

// The peak memory the table writer reports of itself: the kernel's figure for a child would
// count the memory of this process, whose copy it starts as.
long ReportedPeakKib(const std::string& argument) {
  std::string command = std::string(XLS_BENCH_TABLE_WRITER) + " '" + argument + "'";
  FILE* output = popen(command.c_str(), "r");
  long kib = -1;
  if (!output || std::fscanf(output, "peak_kib %ld", &kib) != 1) kib = -1;
  if (output) pclose(output);
  return kib;
}

Sample TimeHere(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return {took.count(), false};
}

double Minimum(std::vector<double> values) { return *std::min_element(values.begin(), values.end()); }
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
std::vector<double> Seconds(const Contender& contender) {
  std::vector<double> seconds;
  for (const Sample& sample : contender.samples) seconds.push_back(sample.seconds);
  return seconds;
}

std::filesystem::path MakeScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "xls-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

void BM_WriteTableInterleaved(benchmark::State& state) {
  const std::filesystem::path folder = MakeScratchFolder();
  const std::string peers = XLS_BENCH_PEERS;
  const std::string out = (folder / "table.xls").string();
  // POI's program is compiled once, so that its runs time the writing, not the compiler.
  std::string javac = "javac -d '" + folder.string() + "' -cp " XLS_BENCH_POI_CLASSPATH " '" + peers +
                      "/WriteTablePoi.java'";
  if (std::system(javac.c_str()) != 0) return state.SkipWithError("cannot compile the POI peer");
  setenv("NODE_PATH", XLS_BENCH_NODE_MODULES, 1);

  xls::WorkbookData workbook = bench::TableWorkbook();
  std::uintmax_t file_bytes = 0;
  std::vector<Contender> contenders = {
      {"xlfill writer (process)", [&] { return RunProcess({XLS_BENCH_TABLE_WRITER, out}); }, {}},
      {"python3-xlwt", [&] { return RunProcess({XLS_BENCH_PYTHON, peers + "/write_table_xlwt.py", out}); }, {}},
      {"Apache POI HSSF",
       [&] { return RunProcess({"java", "-cp", folder.string() + ":" XLS_BENCH_POI_CLASSPATH, "WriteTablePoi", out}); },
       {}},
      {"SheetJS", [&] { return RunProcess({"node", peers + "/write_table_sheetjs.js", out}); }, {}},
      {"SaveWorkbook (in process)",
       [&] {
         return TimeHere([&] {
           if (!xls::SaveWorkbook(workbook, out).ok()) std::abort();
           file_bytes = std::filesystem::file_size(out);
         });
       },
       {}},
      {"write a file of its size", [&] {
         std::vector<std::uint8_t> bytes(file_bytes ? file_bytes : 1, 0x5A);
         return TimeHere([&] {
           if (!xls::ReplaceFileAtomically(folder / "plain.bin", bytes).ok()) std::abort();
         });
       }, {}},
      {"table only (process)", [&] { return RunProcess({XLS_BENCH_TABLE_WRITER, "--build-only"}); }, {}},
  };
  for (auto _ : state) {
    for (Contender& contender : contenders) contender.samples.push_back(contender.run());
    // The next round starts with the next contender, so none always follows the same one.
    std::rotate(contenders.begin(), contenders.begin() + 1, contenders.end());
  }
  std::sort(contenders.begin(), contenders.end(), [](const Contender& a, const Contender& b) { return a.name < b.name; });
  auto find = [&](const std::string& name) -> const Contender& {
    return *std::find_if(contenders.begin(), contenders.end(), [&](const Contender& c) { return c.name == name; });
  };
  const Contender& ours = find("xlfill writer (process)");
  const Contender& save = find("SaveWorkbook (in process)");
  const Contender& plain = find("write a file of its size");
  std::printf("\n%-28s %10s %10s %14s %14s\n", "65,536 x 7 as .xls", "min ms", "median ms", "min / ours", "median / ours");
  for (const Contender& contender : contenders) {
    bool process = contender.samples.front().process;
    std::printf("%-28s %10.1f %10.1f", contender.name.c_str(), 1000 * Minimum(Seconds(contender)),
                1000 * Median(Seconds(contender)));
    if (process && &contender != &ours) {
      std::printf(" %14.2f %14.2f", Minimum(Seconds(contender)) / Minimum(Seconds(ours)),
                  Median(Seconds(contender)) / Median(Seconds(ours)));
    }
    std::printf("\n");
  }
  std::printf("\nApache POI HSSF / xlfill writer, whole processes: %.2f (min), %.2f (median); goal at least 10\n",
              Minimum(Seconds(find("Apache POI HSSF"))) / Minimum(Seconds(ours)),
              Median(Seconds(find("Apache POI HSSF"))) / Median(Seconds(ours)));
  std::printf("SaveWorkbook / writing a file of its size: %.2f (min), %.2f (median); goal at most 5\n",
              Minimum(Seconds(save)) / Minimum(Seconds(plain)), Median(Seconds(save)) / Median(Seconds(plain)));
  long build_kib = ReportedPeakKib("--build-only");
  long save_kib = ReportedPeakKib(out);
  std::printf("memory of saving (peak %ld KiB less %ld KiB for the table alone) / file size (%ju bytes): %.2f; goal below 2\n",
              save_kib, build_kib, file_bytes, (save_kib - build_kib) * 1024.0 / static_cast<double>(file_bytes));
  state.counters["file_bytes"] = static_cast<double>(file_bytes);
  std::filesystem::remove_all(folder);
}

int Rounds() {
  const char* rounds = std::getenv("XLS_BENCH_ROUNDS");
  return rounds ? std::max(1, std::atoi(rounds)) : 5;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("WriteTableInterleaved", BM_WriteTableInterleaved)
      ->Iterations(Rounds())
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
