// 10,000 cell puts from Python through the xlfill package beside the same
// puts from C++ through the platform layer, each against a server process
// of its own; repetitions interleaved (bench/support), minimum, median and
// ratios. Two forms: ws.Cells(r, c).Value = v (the range, then its Value)
// and cells[r, c] = v (one put on the default member of Cells). And one
// Range.Value put of a block of 65,536 rows by 7 columns, from a tuple of
// tuples beside a SAFEARRAY the C++ client fills.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "interleaved_ratios.h"
#include "late_bound_calls.h"
#include "platform.h"
#include "scratch_folder.h"

namespace {

constexpr DISPID kValue = 0x6;
constexpr DISPID kRange = 0xC5;
constexpr int kPuts = 10'000;
constexpr int kColumns = 10;
constexpr LONG kBlockRows = 65'536;
constexpr LONG kBlockColumns = 7;

enum Form { kByValueMember = 0, kByIndex = 1 };

const bench::ScratchFolder& Folder() {
  static bench::ScratchFolder folder("python-bench");
  return folder;
}

void Prepare() {
  static bool prepared = [] {
    setenv("XDG_RUNTIME_DIR", Folder().path().c_str(), 1);
    return chdir(Folder().path().c_str()) == 0;
  }();
  (void)prepared;
}

using bench::Call;
using bench::kCells;
using bench::Integer;
using bench::Number;
using bench::Put;

// The sheet the C++ client writes, in a server of its own.
IDispatch* Sheet() {
  static IDispatch* sheet = [] {
    Prepare();
    return bench::SheetOfNewServer();
  }();
  return sheet;
}

void CppCellPuts(benchmark::State& state) {
  IDispatch* sheet = Sheet();
  IDispatch* cells = Call(sheet, kCells);
  for (auto _ : state) {
    for (int i = 0; i < kPuts; ++i) {
      // Arguments in reverse: the value first, then column, then row.
      VARIANT args[3] = {Number(i * 0.5), Integer(i % kColumns + 1), Integer(i / kColumns + 1)};
      if (state.range(0) == kByIndex) {
        if (FAILED(Put(cells, DISPID_VALUE, args, 3))) return state.SkipWithError("put failed");
      } else {
        IDispatch* range = Call(sheet, kCells, args + 1, 2);
        HRESULT hr = Put(range, kValue, args, 1);
        range->Release();
        if (FAILED(hr)) return state.SkipWithError("put failed");
      }
    }
  }
  cells->Release();
}
BENCHMARK(CppCellPuts)->ArgName("index")->Arg(kByValueMember)->Arg(kByIndex)->Unit(benchmark::kMillisecond);

// The block's values as the Python side makes them: row r, column c holds
// r * 7 + c, both counted from 0.
void CppBlockPut(benchmark::State& state) {
  IDispatch* sheet = Sheet();
  VARIANT address;
  VariantInit(&address);
  address.vt = VT_BSTR;
  address.bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(u"A1:G65536"));
  IDispatch* range = Call(sheet, kRange, &address, 1);
  VariantClear(&address);
  for (auto _ : state) {
    VARIANT block = bench::NumberBlock(kBlockRows, kBlockColumns);
    HRESULT hr = Put(range, kValue, &block, 1);
    VariantClear(&block);
    if (FAILED(hr)) return state.SkipWithError("block put failed");
  }
  range->Release();
}
BENCHMARK(CppBlockPut)->Unit(benchmark::kMillisecond);

// The Python worker, started once and asked for each iteration's puts.
struct Worker {
  FILE* ask = nullptr;
  FILE* answer = nullptr;
};

Worker& PythonWorker() {
  static Worker worker = [] {
    Prepare();
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) std::abort();
    pid_t pid = fork();
    if (pid == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      close(toChild[1]);
      close(fromChild[0]);
      setenv("PYTHONPATH", XLFILL_PYTHON_PACKAGE, 1);
      execl(XLFILL_PYTHON, XLFILL_PYTHON, XLFILL_CELL_PUTS, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    return Worker{fdopen(toChild[1], "w"), fdopen(fromChild[0], "r")};
  }();
  return worker;
}

void PythonCellPuts(benchmark::State& state) {
  Worker& worker = PythonWorker();
  const char* form = state.range(0) == kByIndex ? "index\n" : "value\n";
  for (auto _ : state) {
    std::fputs(form, worker.ask);
    std::fflush(worker.ask);
    long long nanoseconds = 0;
    if (std::fscanf(worker.answer, "%lld", &nanoseconds) != 1) return state.SkipWithError("the Python worker failed");
    state.SetIterationTime(static_cast<double>(nanoseconds) / 1e9);
  }
}
BENCHMARK(PythonCellPuts)->ArgName("index")->Arg(kByValueMember)->Arg(kByIndex)->UseManualTime()->Unit(benchmark::kMillisecond);

void PythonBlockPut(benchmark::State& state) {
  Worker& worker = PythonWorker();
  for (auto _ : state) {
    std::fputs("block\n", worker.ask);
    std::fflush(worker.ask);
    long long nanoseconds = 0;
    if (std::fscanf(worker.answer, "%lld", &nanoseconds) != 1) return state.SkipWithError("the Python worker failed");
    state.SetIterationTime(static_cast<double>(nanoseconds) / 1e9);
  }
}
BENCHMARK(PythonBlockPut)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunInterleaved(
      argc, argv, 9,
      {{"PythonCellPuts/index:0", "CppCellPuts/index:0", "at most 1.3"},
       {"PythonCellPuts/index:1", "CppCellPuts/index:1", "at most 1.3"},
       {"PythonBlockPut", "CppBlockPut", "at most 1.3"}});
}
