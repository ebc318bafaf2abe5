// One Invoke across processes beside a raw round trip over a Unix-domain
// socket pair, in the same run; and a whole run of the program, from start
// to exit, with the server it starts.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform.h"

extern char** environ;

namespace {

constexpr CLSID kApplicationClassId = {0x00024500, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr DISPID kVisible = 0x22E;
constexpr DISPID kQuit = 0x12E;
// About the size of an Invoke of a cell put on the wire.
constexpr size_t kMessageBytes = 160;

pid_t Spawn(const std::string& program, const std::string& folder) {
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// A folder for the run's files and its own running object table.
std::string RunFolder() {
  static std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "process-bench-XXXXXX").string();
    std::string made = mkdtemp(pattern.data());
    setenv("XDG_RUNTIME_DIR", made.c_str(), 1);
    return made;
  }();
  return folder;
}

void RawRoundTrip(benchmark::State& state) {
  int pair[2];
  socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
  pid_t echo = fork();
  if (echo == 0) {
    close(pair[0]);
    char buffer[kMessageBytes];
    for (;;) {
      size_t got = 0;
      while (got < kMessageBytes) {
        ssize_t n = read(pair[1], buffer + got, kMessageBytes - got);
        if (n <= 0) _exit(0);
        got += static_cast<size_t>(n);
      }
      if (write(pair[1], buffer, kMessageBytes) != static_cast<ssize_t>(kMessageBytes)) _exit(0);
    }
  }
  close(pair[1]);
  char message[kMessageBytes] = {};
  for (auto _ : state) {
    if (write(pair[0], message, kMessageBytes) != static_cast<ssize_t>(kMessageBytes)) state.SkipWithError("write");
    size_t got = 0;
    while (got < kMessageBytes) got += static_cast<size_t>(read(pair[0], message + got, kMessageBytes - got));
  }
  close(pair[0]);
  waitpid(echo, nullptr, 0);
}
BENCHMARK(RawRoundTrip);

// Application.Visible, got and put, on a spreadsheet_server started as a
// user starts it.
void InvokeAcrossProcesses(benchmark::State& state) {
  pid_t server = Spawn(XLFILL_SERVER, RunFolder());
  CoInitialize(nullptr);
  IUnknown* running = nullptr;
  for (int tries = 0; tries < 2000 && FAILED(GetActiveObject(kApplicationClassId, nullptr, &running)); ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  void* found = nullptr;
  if (running == nullptr || FAILED(running->QueryInterface(IID_IDispatch, &found))) {
    state.SkipWithError("no running spreadsheet_server");
    return;
  }
  running->Release();
  auto* application = static_cast<IDispatch*>(found);
  bool put = state.range(0) == 1;
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BOOL;
  value.boolVal = VARIANT_TRUE;
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS putParams{&value, &named, 1, 1};
  DISPPARAMS getParams{nullptr, nullptr, 0, 0};
  for (auto _ : state) {
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    UINT argumentError = 0;
    HRESULT hr = application->Invoke(kVisible, IID_NULL, LOCALE_SYSTEM_DEFAULT,
                                     put ? DISPATCH_PROPERTYPUT : DISPATCH_PROPERTYGET, put ? &putParams : &getParams,
                                     put ? nullptr : &result, &exception, &argumentError);
    if (FAILED(hr)) state.SkipWithError("Invoke failed");
  }
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  application->Invoke(kQuit, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
  application->Release();
  CoUninitialize();
  waitpid(server, nullptr, 0);
}
BENCHMARK(InvokeAcrossProcesses)->ArgName("put")->Arg(0)->Arg(1);

// The program from start to exit: it starts the server, which saves the
// workbook and the preview pages and ends.
void WholeProgramRun(benchmark::State& state) {
  for (auto _ : state) {
    pid_t program = Spawn(XLFILL_PROGRAM, RunFolder());
    int status = 0;
    waitpid(program, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the program failed");
  }
  if (!std::filesystem::exists(RunFolder() + "/Test.xls")) state.SkipWithError("no Test.xls");
}
BENCHMARK(WholeProgramRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
