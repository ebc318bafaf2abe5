// One Invoke across processes beside a raw round trip to a process that
// listens on a Unix-domain socket as the server does, one client's calls
// beside sixteen clients' at once, and a whole run of the program; the
// repetitions of all run interleaved (bench/support), each with its
// minimum, median and ratio.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "interleaved_ratios.h"
#include "platform.h"

extern char** environ;

namespace {

constexpr CLSID kApplicationClassId = {0x00024500, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr DISPID kVisible = 0x22E;
constexpr DISPID kQuit = 0x12E;
// About the size of an Invoke of a cell put on the wire.
constexpr size_t kMessageBytes = 160;

// Starts `program` in `folder`; with `runtime`, that is its XDG_RUNTIME_DIR,
// so that it finds a running object table of its own.
pid_t Spawn(const std::string& program, const std::string& folder, const std::string& runtime = {}) {
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable)
    if (runtime.empty() || std::string(*variable).rfind("XDG_RUNTIME_DIR=", 0) != 0) variables.push_back(*variable);
  if (!runtime.empty()) variables.push_back("XDG_RUNTIME_DIR=" + runtime);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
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

// The floor of a call: a request of about an Invoke's size and its reply
// through a process that accepted the connection on a listening Unix-domain
// socket, as the server does, answering with plain blocking reads and writes.
void RawRoundTrip(benchmark::State& state) {
  std::string path = RunFolder() + "/raw.sock";
  unlink(path.c_str());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 4) != 0)
    return state.SkipWithError("cannot listen");
  pid_t echo = fork();
  if (echo == 0) {
    int connection = accept(listener, nullptr, nullptr);
    char buffer[kMessageBytes];
    for (;;) {
      size_t got = 0;
      while (got < kMessageBytes) {
        ssize_t n = read(connection, buffer + got, kMessageBytes - got);
        if (n <= 0) _exit(0);
        got += static_cast<size_t>(n);
      }
      if (write(connection, buffer, kMessageBytes) != static_cast<ssize_t>(kMessageBytes)) _exit(0);
    }
  }
  close(listener);
  int client = socket(AF_UNIX, SOCK_STREAM, 0);
  if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    return state.SkipWithError("cannot connect");
  char message[kMessageBytes] = {};
  for (auto _ : state) {
    if (write(client, message, kMessageBytes) != static_cast<ssize_t>(kMessageBytes)) state.SkipWithError("write");
    size_t got = 0;
    while (got < kMessageBytes) got += static_cast<size_t>(read(client, message + got, kMessageBytes - got));
  }
  close(client);
  waitpid(echo, nullptr, 0);
  unlink(path.c_str());
}
BENCHMARK(RawRoundTrip);

// One spreadsheet_server, started as a user starts it, for the whole run;
// it quits at the end.
pid_t SharedServer() {
  static pid_t server = [] {
    pid_t started = Spawn(XLFILL_SERVER, RunFolder());
    std::atexit([] {
      kill(SharedServer(), SIGTERM);
      waitpid(SharedServer(), nullptr, 0);
    });
    return started;
  }();
  return server;
}

// The calling thread's Application of the shared server, in an apartment
// of its own; null when there is none.
IDispatch* AttachApplication() {
  SharedServer();
  CoInitialize(nullptr);
  IUnknown* running = nullptr;
  for (int tries = 0; tries < 2000 && FAILED(GetActiveObject(kApplicationClassId, nullptr, &running)); ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  void* found = nullptr;
  if (running != nullptr) {
    running->QueryInterface(IID_IDispatch, &found);
    running->Release();
  }
  return static_cast<IDispatch*>(found);
}

HRESULT GetVisible(IDispatch* application) {
  VARIANT result;
  VariantInit(&result);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXCEPINFO exception{};
  UINT argumentError = 0;
  return application->Invoke(kVisible, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYGET, &none, &result,
                             &exception, &argumentError);
}

// Application.Visible, got (put: 0) and put (put: 1).
void InvokeAcrossProcesses(benchmark::State& state) {
  IDispatch* application = AttachApplication();
  if (application == nullptr) return state.SkipWithError("no running spreadsheet_server");
  bool put = state.range(0) == 1;
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BOOL;
  value.boolVal = VARIANT_TRUE;
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS putParams{&value, &named, 1, 1};
  for (auto _ : state) {
    EXCEPINFO exception{};
    UINT argumentError = 0;
    HRESULT hr = put ? application->Invoke(kVisible, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYPUT,
                                           &putParams, nullptr, &exception, &argumentError)
                     : GetVisible(application);
    if (FAILED(hr)) state.SkipWithError("Invoke failed");
  }
  application->Release();
  CoUninitialize();
}
BENCHMARK(InvokeAcrossProcesses)->ArgName("put")->Arg(0)->Arg(1);

// Each thread a client of the shared server with a connection of its own;
// the time of a call is the wall time over all clients' calls, so one
// client's time over sixteen's is how many times the calls per second grew.
void CallsFromClients(benchmark::State& state) {
  IDispatch* application = AttachApplication();
  if (application == nullptr) return state.SkipWithError("no running spreadsheet_server");
  for (auto _ : state)
    if (FAILED(GetVisible(application))) state.SkipWithError("Invoke failed");
  application->Release();
  CoUninitialize();
}
void CallsFromOneClient(benchmark::State& state) { CallsFromClients(state); }
void CallsFromSixteenClients(benchmark::State& state) { CallsFromClients(state); }
BENCHMARK(CallsFromOneClient)->UseRealTime();
BENCHMARK(CallsFromSixteenClients)->Threads(16)->UseRealTime();

// The program from start to exit: it starts the server, which saves the
// workbook and the preview pages and ends.
void WholeProgramRun(benchmark::State& state) {
  // Away from the shared server, which the program would attach to.
  std::string own = RunFolder() + "/program";
  std::filesystem::create_directories(own + "/runtime");
  std::filesystem::permissions(own + "/runtime", std::filesystem::perms::owner_all);
  for (auto _ : state) {
    pid_t program = Spawn(XLFILL_PROGRAM, own, own + "/runtime");
    int status = 0;
    waitpid(program, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the program failed");
  }
  if (!std::filesystem::exists(own + "/Test.xls")) state.SkipWithError("no Test.xls");
}
BENCHMARK(WholeProgramRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunInterleaved(
      argc, argv, 9,
      {{"InvokeAcrossProcesses/put:0", "RawRoundTrip", "at most 2"},
       {"InvokeAcrossProcesses/put:1", "RawRoundTrip", "at most 2"},
       {"CallsFromOneClient", "CallsFromSixteenClients", "at least 4 (calls per second of 16 clients over 1)"}});
}
