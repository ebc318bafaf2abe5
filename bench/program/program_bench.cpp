// The whole run of the program, from its start to its exit with the server
// it starts, beside its floor in the same run: what any run of it must
// spend, built from its parts. The parts, each also measured alone:
// - a process that starts another and both end (spawn_floor);
// - the round trips of the conversation, one for each call the server
//   answers in a run, each a request and its reply of the size of a cell
//   put between two processes over a Unix socket pair;
// - writing the two files the run leaves, the workbook and the preview
//   page, with the same bytes, flushed and renamed as the server does.
// The calls and the files are taken from one traced run before the
// measurements.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "echo_process.h"
#include "interleaved_ratios.h"
#include "scratch_folder.h"
#include "xls/atomic_file.h"

extern char** environ;

namespace {

const std::string kRunningEntry = "xlfill-rot/{00024500-0000-0000-C000-000000000046}.running";

pid_t Spawn(const std::vector<std::string>& arguments, const std::filesystem::path& folder) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool RunsToSuccess(const std::vector<std::string>& arguments, const std::filesystem::path& folder) {
  const pid_t pid = Spawn(arguments, folder);
  int status = 0;
  return pid != 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::uint8_t> Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// What one run of the program needs: the calls its server answers and the
// files it leaves.
struct RunParts {
  int calls = 0;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
};

// The program against a server started by hand with a trace: one line a call.
RunParts TracedRun() {
  RunParts parts;
  bench::ScratchFolder folder("program-bench-traced");
  std::filesystem::create_directory(folder.path() / "runtime");
  const char* before = getenv("XDG_RUNTIME_DIR");
  const std::string runtime = before != nullptr ? before : "";
  setenv("XDG_RUNTIME_DIR", (folder.path() / "runtime").c_str(), 1);
  const auto trace = folder.path() / "trace.txt";
  const pid_t server = Spawn({XLFILL_SERVER, "--trace", trace.string()}, folder.path());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(folder.path() / "runtime" / kRunningEntry) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const bool ran = RunsToSuccess({XLFILL_PROGRAM}, folder.path());
  int status = 0;
  waitpid(server, &status, 0);
  if (before != nullptr) {
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
  if (!ran) return parts;
  std::ifstream lines(trace);
  for (std::string line; std::getline(lines, line);) ++parts.calls;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename();
    if (name == "Test.xls" || entry.path().extension() == ".png") parts.files.emplace_back(name, Contents(entry.path()));
  }
  return parts;
}

const RunParts& Parts() {
  static const RunParts parts = TracedRun();
  return parts;
}

// A folder for the measured runs, with a running object table of its own.
const std::filesystem::path& RunFolder() {
  static const bench::ScratchFolder folder("program-bench");
  static const bool table = setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1) == 0;
  (void)table;
  return folder.path();
}

bool SpawnTwo() { return RunsToSuccess({XLFILL_SPAWN_FLOOR, "1"}, RunFolder()); }

bool RoundTrips(bench::EchoProcess& echo) {
  for (int i = 0; i < Parts().calls; ++i) {
    if (!echo.RoundTrip()) return false;
  }
  return true;
}

bool WriteFiles() {
  for (const auto& [name, bytes] : Parts().files) {
    if (!xls::ReplaceFileAtomically(RunFolder() / ("floor-" + name), bytes).ok()) return false;
  }
  return true;
}

bool Prepared(benchmark::State& state) {
  if (Parts().calls == 0 || Parts().files.size() < 2) {
    state.SkipWithError("the traced run of the program failed");
    return false;
  }
  state.counters["calls"] = Parts().calls;
  return true;
}

void BM_WholeProgramRun(benchmark::State& state) {
  if (!Prepared(state)) return;
  for (auto _ : state) {
    if (!RunsToSuccess({XLFILL_PROGRAM}, RunFolder())) state.SkipWithError("the program failed");
  }
  if (!std::filesystem::exists(RunFolder() / "Test.xls")) state.SkipWithError("no Test.xls");
}
BENCHMARK(BM_WholeProgramRun)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Floor(benchmark::State& state) {
  if (!Prepared(state)) return;
  bench::EchoProcess echo;
  for (auto _ : state) {
    if (!SpawnTwo() || !RoundTrips(echo) || !WriteFiles()) state.SkipWithError("a part of the floor failed");
  }
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FloorSpawn(benchmark::State& state) {
  if (!Prepared(state)) return;
  for (auto _ : state) {
    if (!SpawnTwo()) state.SkipWithError("spawn_floor failed");
  }
}
BENCHMARK(BM_FloorSpawn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FloorRoundTrips(benchmark::State& state) {
  if (!Prepared(state)) return;
  bench::EchoProcess echo;
  for (auto _ : state) {
    if (!RoundTrips(echo)) state.SkipWithError("the echo failed");
  }
}
BENCHMARK(BM_FloorRoundTrips)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FloorFiles(benchmark::State& state) {
  if (!Prepared(state)) return;
  for (auto _ : state) {
    if (!WriteFiles()) state.SkipWithError("cannot write the files");
  }
}
BENCHMARK(BM_FloorFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::RunInterleaved(argc, argv, 10, {{"BM_WholeProgramRun", "BM_Floor", "at most 2"}});
}
