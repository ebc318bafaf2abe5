// The program and the spreadsheet server as a user runs them: built
// executables, the class registry beside them, a running object table of
// the test's own, and the saved workbook read back by independent readers.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>

#include "child_process.h"
#include "other_user.h"
#include "platform.h"

namespace process_test {
namespace {

using namespace std::chrono_literals;

const std::string kExcelClsid = "{00024500-0000-0000-C000-000000000046}";
// The program's bound: a call may wait kDefaultCallBound once, activation
// kActivationBound once; the rest is quick.
constexpr auto kProgramBound = 30s;

class EndToEndTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"runtime", "program", "server"})
      std::filesystem::create_directory(folder_.path() / name);
    setenv("XDG_RUNTIME_DIR", (folder_.path() / "runtime").c_str(), 1);
  }
  void TearDown() override {
    EndServer();
    // A server the program started and that hangs outlives it.
    for (pid_t started : ProcessesIn("spreadsheet_server", ProgramFolder())) kill(started, SIGKILL);
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("XLFILL_COM_CLASSES");
    setenv("HOME", home_.c_str(), 1);
  }

  std::filesystem::path ProgramFolder() const { return folder_.path() / "program"; }
  std::filesystem::path ServerFolder() const { return folder_.path() / "server"; }
  std::filesystem::path Table() const { return folder_.path() / "runtime" / "xlfill-rot"; }

  // Runs the program in its folder and gives its exit status; while it runs,
  // notes whether a server of its own (one started in its folder) appeared.
  int RunProgram() {
    pid_t program = Start({XLFILL_PROGRAM}, ProgramFolder());
    EXPECT_NE(program, 0);
    auto deadline = std::chrono::steady_clock::now() + kProgramBound;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(program, &status, WNOHANG) == program) return status;
      if (!ProcessesIn("spreadsheet_server", ProgramFolder()).empty()) programStartedServer_ = true;
      std::this_thread::sleep_for(2ms);
    }
    kill(program, SIGKILL);
    ADD_FAILURE() << "the program did not end within the bound";
    return -1;
  }

  // Starts the server as a user would, in its folder, and waits until it
  // is registered as the running instance.
  // An entry left by a server before it does not count.
  void StartServer(std::vector<std::string> options = {}) {
    options.insert(options.begin(), XLFILL_SERVER);
    server_ = Start(options, ServerFolder());
    ASSERT_NE(server_, 0);
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (ReadTableEntry(Table() / (kExcelClsid + ".running")).pid != server_) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the server did not register";
      std::this_thread::sleep_for(2ms);
    }
  }

  // Ends the server started by the test, if it still runs.
  void EndServer() {
    if (server_ != 0 && IsRunning(server_)) kill(server_, SIGKILL);
    if (server_ != 0) ServerExit(5s);
  }

  // The server's exit status within the bound, or -1; one that is still
  // running is left for EndServer to end.
  int ServerExit(std::chrono::milliseconds bound) {
    int status = WaitForExit(server_, bound);
    if (status != -1) server_ = 0;
    return status;
  }

  static std::string CheckWorkbook(const std::filesystem::path& workbook) {
    std::string command = std::string(XLFILL_PYTHON) + " " + XLFILL_CHECK_WORKBOOK + " " + workbook.string() + " " +
                          XLFILL_XLS_READERS + " " + XLFILL_POI_CLASSPATH + " " + XLFILL_NODE_MODULES + " 2>&1";
    std::string output;
    FILE* reading = popen(command.c_str(), "r");
    char buffer[512];
    while (fgets(buffer, sizeof buffer, reading) != nullptr) output += buffer;
    return pclose(reading) == 0 ? output : "failed: " + output;
  }

  static std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Runs a shell command; its exit status (as waitpid gives it) and what it
  // wrote on standard output and standard error together.
  static std::pair<int, std::string> Shell(const std::string& command) {
    std::string output;
    FILE* reading = popen((command + " 2>&1").c_str(), "r");
    char buffer[512];
    while (fgets(buffer, sizeof buffer, reading) != nullptr) output += buffer;
    return {pclose(reading), output};
  }

  TemporaryFolder folder_;
  pid_t server_ = 0;
  bool programStartedServer_ = false;
  const std::string home_ = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "/";
};

TEST_F(EndToEndTest, WithNothingRunningTheProgramStartsTheServerWhichIsGoneAfterwards) {
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(programStartedServer_);
  EXPECT_EQ(CheckWorkbook(ProgramFolder() / "Test.xls"), "350 values\n");
  EXPECT_TRUE(std::filesystem::exists(ProgramFolder() / "Book1-Sheet4-page1.png"));
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!ProcessesIn("spreadsheet_server", ProgramFolder()).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(ProcessesIn("spreadsheet_server", ProgramFolder()).empty());
  EXPECT_TRUE(FilesIn(Table()).empty());
}

// A server a program started is the running instance, so a second program
// started meanwhile attaches to it, or, when the first has quit already,
// starts one of its own: either way both end well, each workbook is whole
// where it lands, and the table is left empty.
TEST_F(EndToEndTest, TwoProgramsAtOnceBothEndWell) {
  std::filesystem::path second = folder_.path() / "second";
  std::filesystem::create_directory(second);
  pid_t first = Start({XLFILL_PROGRAM}, ProgramFolder());
  auto listening = [&] {
    if (!std::filesystem::exists(Table())) return false;
    for (const std::string& name : FilesIn(Table()))
      if (name.ends_with(".sock")) return true;
    return false;
  };
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!listening() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  pid_t programs[] = {first, Start({XLFILL_PROGRAM}, second)};
  for (pid_t program : programs) {
    int status = WaitForExit(program, kProgramBound);
    if (status == -1) kill(program, SIGKILL);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(CheckWorkbook(ProgramFolder() / "Test.xls"), "350 values\n");
  if (std::filesystem::exists(second / "Test.xls")) {
    EXPECT_EQ(CheckWorkbook(second / "Test.xls"), "350 values\n");
  }
  deadline = std::chrono::steady_clock::now() + 5s;
  while (!FilesIn(Table()).empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(FilesIn(Table()), std::vector<std::string>{});
}

TEST_F(EndToEndTest, ARunningServerIsAttachedToSavesInItsOwnFolderAndQuits) {
  std::filesystem::path trace = folder_.path() / "trace.txt";
  StartServer({"--trace", trace.string()});
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_FALSE(programStartedServer_);
  EXPECT_EQ(ServerExit(10s), 0);
  EXPECT_EQ(CheckWorkbook(ServerFolder() / "Test.xls"), "350 values\n");
  EXPECT_EQ(FilesIn(ProgramFolder()), std::vector<std::string>{});
  std::ifstream lines(trace);
  int calls = 0;
  for (std::string line; std::getline(lines, line);) ++calls;
  EXPECT_GT(calls, 350);
  EXPECT_TRUE(FilesIn(Table()).empty());
}

// Relative folders on the command line are taken from where the server
// was started.
TEST_F(EndToEndTest, TheServersFoldersComeFromItsCommandLine) {
  std::filesystem::create_directory(ServerFolder() / "work");
  std::filesystem::create_directory(ServerFolder() / "pages");
  StartServer({"--working-folder", "work", "--preview-folder", "pages"});
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(ServerExit(10s), 0);
  EXPECT_EQ(CheckWorkbook(ServerFolder() / "work" / "Test.xls"), "350 values\n");
  EXPECT_EQ(FilesIn(ServerFolder() / "work"), std::vector<std::string>{"Test.xls"});
  EXPECT_EQ(FilesIn(ServerFolder() / "pages"), std::vector<std::string>{"Book1-Sheet4-page1.png"});
  EXPECT_EQ(FilesIn(ServerFolder()), (std::vector<std::string>{"pages", "work"}));
  EXPECT_EQ(FilesIn(ProgramFolder()), std::vector<std::string>{});
}

TEST_F(EndToEndTest, ASecondServerStartedByAUserRefusesToRun) {
  StartServer();
  int status = WaitForExit(Start({XLFILL_SERVER}, ProgramFolder()), 5s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(CheckWorkbook(ServerFolder() / "Test.xls"), "350 values\n");
}

TEST_F(EndToEndTest, AServerThatDiesMidConversationLeavesTheProgramExitingZeroAndNoWorkbook) {
  StartServer({"--exit-after-calls", "100"});
  EXPECT_EQ(RunProgram(), 0);
  int status = ServerExit(5s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
  EXPECT_EQ(FilesIn(ServerFolder()), std::vector<std::string>{});
  EXPECT_EQ(FilesIn(ProgramFolder()), std::vector<std::string>{});
}

// Where SaveAs falls in the conversation is read from a traced run; a
// server that dies as SaveAs arrives leaves no workbook, one that dies at
// the next call leaves the whole of it.
TEST_F(EndToEndTest, AServerThatDiesAroundSaveAsLeavesTheWholeWorkbookOrNone) {
  std::filesystem::path trace = folder_.path() / "trace.txt";
  StartServer({"--trace", trace.string()});
  ASSERT_EQ(RunProgram(), 0);
  ASSERT_EQ(ServerExit(10s), 0);
  long saveAs = 0;  // the number of the SaveAs call, counted from 1
  long calls = 0;
  std::ifstream lines(trace);
  for (std::string line; saveAs == 0 && std::getline(lines, line);)
    if (++calls, line.find("\"dispid\":284,") != std::string::npos) saveAs = calls;
  ASSERT_GT(saveAs, 0);

  struct Case {
    long servedCalls;
    bool workbook;
  };
  for (const Case& c : {Case{saveAs - 1, false}, Case{saveAs, true}}) {
    SCOPED_TRACE(c.servedCalls);
    EndServer();
    std::filesystem::remove_all(ServerFolder());
    std::filesystem::create_directory(ServerFolder());
    StartServer({"--exit-after-calls", std::to_string(c.servedCalls)});
    EXPECT_EQ(RunProgram(), 0);
    int status = ServerExit(5s);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
    std::vector<std::string> expected = {"Book1-Sheet4-page1.png"};
    if (c.workbook) {
      expected.push_back("Test.xls");
      EXPECT_EQ(CheckWorkbook(ServerFolder() / "Test.xls"), "350 values\n");
    }
    EXPECT_EQ(FilesIn(ServerFolder()), expected);
  }
}

TEST_F(EndToEndTest, AServerThatHangsMidConversationCostsTheProgramOneCallBound) {
  StartServer({"--hang-after-calls", "100"});
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 15s);
  EXPECT_TRUE(IsRunning(server_));
  EXPECT_EQ(FilesIn(ServerFolder()), std::vector<std::string>{});
}

// Whoever reads the program's output sees it end when the program ends,
// even when the server the program started hangs and lives on.
TEST_F(EndToEndTest, AStartedServerThatHangsKeepsNoneOfTheProgramsStreams) {
  std::filesystem::path hanging = folder_.path() / "hanging_server";
  std::ofstream(hanging) << "#!/bin/sh\nexec " << XLFILL_SERVER << " \"$@\" --hang-after-calls 100\n";
  std::filesystem::permissions(hanging, std::filesystem::perms::owner_all);
  std::filesystem::path registry = folder_.path() / "com_classes.txt";
  std::ofstream(registry) << kExcelClsid << " Excel.Application.8 local " << hanging.string() << "\n";
  setenv("XLFILL_COM_CLASSES", registry.c_str(), 1);

  std::string command = "cd " + ProgramFolder().string() + " && exec " + XLFILL_PROGRAM + " 2>&1 </dev/null";
  FILE* output = popen(command.c_str(), "r");
  ASSERT_NE(output, nullptr);
  auto deadline = std::chrono::steady_clock::now() + kProgramBound;
  bool ended = false;
  std::string printed;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    pollfd reading{fileno(output), POLLIN, 0};
    if (poll(&reading, 1, 100) <= 0) continue;
    char buffer[256];
    ssize_t got = read(reading.fd, buffer, sizeof buffer);
    if (got <= 0) ended = true;
    else printed.append(buffer, static_cast<size_t>(got));
  }
  EXPECT_TRUE(ended) << "the program's output stayed open";
  EXPECT_EQ(printed, "");
  int status = pclose(output);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ProcessesIn("spreadsheet_server", ProgramFolder()).size(), 1u);  // hung, as it was told
  EXPECT_EQ(FilesIn(ProgramFolder()), std::vector<std::string>{});
}

// Two kinds of stale entry: the running instance of a server that was
// killed (its socket left behind too), and a class entry naming a process
// that lives but does not listen there (its id taken by another program).
TEST_F(EndToEndTest, StaleEntriesCountAsNotRunningAndAreRemoved) {
  StartServer();
  ASSERT_EQ(kill(server_, SIGKILL), 0);
  ServerExit(5s);
  ASSERT_EQ(FilesIn(Table()).size(), 2u);  // the entry and the socket
  std::ofstream(Table() / (kExcelClsid + ".class"))
      << getpid() << ' ' << (Table() / (std::to_string(getpid()) + ".sock")).string() << '\n';

  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(programStartedServer_);
  EXPECT_EQ(CheckWorkbook(ProgramFolder() / "Test.xls"), "350 values\n");
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!FilesIn(Table()).empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(FilesIn(Table()), std::vector<std::string>{});
}

TEST_F(EndToEndTest, TheServerRefusesAPeerOfAnotherUserAndServesThisOne) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
  StartServer();
  std::filesystem::path link =
      OpenLinkTo(ReadTableEntry(Table() / (kExcelClsid + ".running")).socketPath, folder_.path() / "open");
  EXPECT_EQ(ConnectAs(kOtherUser, link), PeerOutcome::closed);
  EXPECT_EQ(ConnectAs(geteuid(), link), PeerOutcome::keptOpen);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(ServerExit(10s), 0);
  EXPECT_EQ(CheckWorkbook(ServerFolder() / "Test.xls"), "350 values\n");
}

// A server that starts removes the temporary files that saves of servers
// that are gone left in its folders, and no other file.
TEST_F(EndToEndTest, AStartingServerRemovesTheTemporaryFilesOfServersThatAreGone) {
  pid_t ended = Start({"/bin/true"});
  ASSERT_NE(WaitForExit(ended, 5s), -1);
  std::filesystem::path pages = folder_.path() / "pages";
  std::filesystem::create_directory(pages);
  const std::string abandoned = ".xls-" + std::to_string(ended) + "-0.tmp";
  const std::string live = ".xls-" + std::to_string(getpid()) + "-0.tmp";
  for (const auto& folder : {ServerFolder(), pages})
    for (const std::string& name : {abandoned, live, std::string("Book.xls")}) std::ofstream(folder / name) << "x";
  StartServer({"--preview-folder", pages.string()});
  for (const auto& folder : {ServerFolder(), pages})
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{live, "Book.xls"}));
}

// Without XDG_RUNTIME_DIR the table lives in the home folder, which no
// other user can take first, and the program and the server it starts meet
// there.
TEST_F(EndToEndTest, WithoutARuntimeFolderTheTableIsInTheHomeFolder) {
  unsetenv("XDG_RUNTIME_DIR");
  std::filesystem::path home = folder_.path() / "home";
  std::filesystem::create_directory(home);
  setenv("HOME", home.c_str(), 1);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(programStartedServer_);
  EXPECT_EQ(CheckWorkbook(ProgramFolder() / "Test.xls"), "350 values\n");
  struct stat status;
  ASSERT_EQ(lstat((home / ".xlfill-rot").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
}

// Where no safe folder for the table exists, the server says why and ends
// with status 1 (asked by a user or with --table-folder); the program still
// prints nothing and exits 0.
TEST_F(EndToEndTest, WithoutASafeTableFolderTheServerSaysWhy) {
  std::filesystem::path home = folder_.path() / "home";
  std::filesystem::create_directory(home);
  std::filesystem::path missing = folder_.path() / "missing";
  struct Case {
    const char* name;
    const char* runtime;  // XDG_RUNTIME_DIR, or null for none
    std::filesystem::perms homeMode;
    std::string says;
  } cases[] = {
      {"the runtime folder is missing", missing.c_str(), std::filesystem::perms::owner_all,
       missing.string() + " does not exist"},
      {"the home folder is open to writers", nullptr, std::filesystem::perms::all,
       home.string() + " may be written by other users"},
      {"the home folder is open to the group", nullptr,
       std::filesystem::perms::owner_all | std::filesystem::perms::group_write,
       home.string() + " may be written by other users"},
  };
  setenv("HOME", home.c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.runtime != nullptr) setenv("XDG_RUNTIME_DIR", c.runtime, 1);
    else unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::permissions(home, c.homeMode, std::filesystem::perm_options::replace);
    for (const char* option : {"--table-folder", ""}) {
      auto [status, said] = Shell(std::string(XLFILL_SERVER) + " " + option);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << option;
      EXPECT_NE(said.find("spreadsheet_server: no safe folder for the running object table: " + c.says),
                std::string::npos)
          << said;
    }
    auto [status, said] = Shell("cd " + ProgramFolder().string() + " && " + XLFILL_PROGRAM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(said, "");
    EXPECT_EQ(FilesIn(ProgramFolder()), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(home / ".xlfill-rot"));
  }
}

// A socket path longer than an address holds is reached through its
// folder, so a deep runtime folder still works.
TEST_F(EndToEndTest, ADeepRuntimeFolderStillServes) {
  std::filesystem::path deep = folder_.path() / std::string(60, 'd') / std::string(60, 'e');
  std::filesystem::create_directories(deep);
  setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
  ASSERT_GT((deep / "xlfill-rot" / "4194304.sock").string().size(), 107u);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(programStartedServer_);
  EXPECT_EQ(CheckWorkbook(ProgramFolder() / "Test.xls"), "350 values\n");
  EXPECT_EQ(FilesIn(deep / "xlfill-rot"), std::vector<std::string>{});
}

// Every failure ends at the process's boundary with a message: here the
// folder the server was started in is gone before it looks at it.
TEST_F(EndToEndTest, AServerStartedInADeletedFolderSaysSoAndFails) {
  std::filesystem::path gone = folder_.path() / "gone";
  std::filesystem::create_directory(gone);
  for (const char* option : {"", "-Embedding", "--working-folder ."}) {
    SCOPED_TRACE(option);
    std::filesystem::create_directory(gone);
    auto [status, said] = Shell("cd " + gone.string() + " && rmdir \"$PWD\" && exec " + XLFILL_SERVER + " " + option);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_TRUE(said.starts_with("spreadsheet_server: ")) << said;
  }
}

// A client of the running server with an apartment, and so a connection,
// of its own: its calls run on a thread of its own.
class ClientThread {
 public:
  ClientThread() : thread_([this] { Loop(); }) {
    Run([] { ASSERT_EQ(CoInitialize(nullptr), S_OK); });
  }
  ~ClientThread() {
    Run([] { CoUninitialize(); });
    Run({});
    thread_.join();
  }
  // Runs `work` on the client's thread and waits for it to finish.
  void Run(std::function<void()> work) {
    std::packaged_task<void()> task(work ? work : [] {});
    std::future<void> done = task.get_future();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      tasks_.push({std::move(task), !work});
    }
    ready_.notify_one();
    done.get();
  }

 private:
  void Loop() {
    for (bool last = false; !last;) {
      std::unique_lock<std::mutex> lock(mutex_);
      ready_.wait(lock, [&] { return !tasks_.empty(); });
      auto [task, end] = std::move(tasks_.front());
      tasks_.pop();
      lock.unlock();
      task();
      last = end;
    }
  }
  std::mutex mutex_;
  std::condition_variable ready_;
  std::queue<std::pair<std::packaged_task<void()>, bool>> tasks_;
  std::thread thread_;
};

HRESULT Invoke(IDispatch* object, DISPID member, WORD kind, std::vector<VARIANT> args = {}, VARIANT* result = nullptr) {
  DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
  EXCEPINFO exception{};
  UINT argumentError = 0;
  HRESULT hr = object->Invoke(member, IID_NULL, LOCALE_SYSTEM_DEFAULT, kind, &params, result, &exception, &argumentError);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return hr;
}

// The object a member gives, or null.
IDispatch* ObjectOf(IDispatch* object, DISPID member, WORD kind) {
  VARIANT result;
  VariantInit(&result);
  if (FAILED(Invoke(object, member, kind, {}, &result)) || result.vt != VT_DISPATCH) return nullptr;
  return result.pdispVal;
}

constexpr DISPID kWorkbooks = 0x23C, kAdd = 0xB5, kCount = 0x76, kSaveAs = 0x11C, kQuit = 0x12E;
constexpr CLSID kExcel = {0x00024500, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Several programs share one server a user started: a workbook belongs to
// the client that added it, one client's Quit closes only its own, and the
// server ends once Quit was called and the last client let go.
TEST_F(EndToEndTest, QuitClosesOnlyTheCallersWorkbooksAndTheServerEndsWithTheLastClient) {
  StartServer();
  struct Session {
    ClientThread thread;
    IDispatch* application = nullptr;
    IDispatch* workbooks = nullptr;
    IDispatch* workbook = nullptr;
  };
  // Each client ends its apartment, and so its connection, when it goes.
  auto first = std::make_unique<Session>(), second = std::make_unique<Session>();
  for (Session* session : {first.get(), second.get()}) {
    session->thread.Run([&] {
      IUnknown* running = nullptr;
      ASSERT_EQ(GetActiveObject(kExcel, nullptr, &running), S_OK);
      void* dispatch = nullptr;
      ASSERT_EQ(running->QueryInterface(IID_IDispatch, &dispatch), S_OK);
      running->Release();
      session->application = static_cast<IDispatch*>(dispatch);
      session->workbooks = ObjectOf(session->application, kWorkbooks, DISPATCH_PROPERTYGET);
      ASSERT_NE(session->workbooks, nullptr);
      session->workbook = ObjectOf(session->workbooks, kAdd, DISPATCH_METHOD);
      ASSERT_NE(session->workbook, nullptr);
    });
  }
  first->thread.Run([&] {
    EXPECT_EQ(Invoke(first->application, kQuit, DISPATCH_METHOD), S_OK);
    for (IDispatch* held : {first->workbook, first->workbooks, first->application}) held->Release();
  });
  first.reset();
  EXPECT_EQ(ServerExit(500ms), -1) << "the server ended while a client held references";
  second->thread.Run([&] {
    VARIANT name;
    VariantInit(&name);
    std::u16string file = u"Second.xls";
    name.vt = VT_BSTR;
    name.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(file.data()), static_cast<UINT>(file.size()));
    EXPECT_EQ(Invoke(second->workbook, kSaveAs, DISPATCH_METHOD, {name}), S_OK);
    VariantClear(&name);
    VARIANT count;
    VariantInit(&count);
    EXPECT_EQ(Invoke(second->workbooks, kCount, DISPATCH_PROPERTYGET, {}, &count), S_OK);
    EXPECT_EQ(count.lVal, 1);
    for (IDispatch* held : {second->workbook, second->workbooks, second->application}) held->Release();
  });
  second.reset();
  EXPECT_TRUE(std::filesystem::exists(ServerFolder() / "Second.xls"));
  EXPECT_EQ(ServerExit(10s), 0);
}

TEST(ServerCommandLine, HelpAndBadOptions) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
  };
  const Case cases[] = {
      {{"--help"}, 0},
      {{"--frobnicate"}, 2},
      {{"--trace"}, 2},
      {{"--working-folder", "/nonexistent/folder"}, 2},
      {{"--exit-after-calls", "ten"}, 2},
      {{"--hang-after-calls", "-1"}, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {XLFILL_SERVER};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(c.arguments[0]);
    int status = WaitForExit(Start(argv), 5s);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
  }
}

}  // namespace
}  // namespace process_test
