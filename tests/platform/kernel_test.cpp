// Kernel services that need a process of their own (the probe program), the
// test hooks of this layer or threads; kernel_services_test.cpp has the rest.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform.h"
#include "platform/test_hooks.h"
#include "test_files.h"

extern "C" char** environ;

namespace {

struct ProbeRun {
  std::string output;
  int exitCode = -1;
};

// Runs the probe program with the given arguments (the first is the name it
// is started under) and extra environment entries.
ProbeRun RunProbe(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
  std::string program = (platform_test::BuildFolder() / PROBE_NAME).string();
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "XLFILL_", 7) != 0) envp.push_back(*e);
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  int pipeEnds[2];
  EXPECT_EQ(pipe(pipeEnds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  pid_t child = 0;
  int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  ProbeRun run;
  if (spawned != 0) {
    close(pipeEnds[0]);
    ADD_FAILURE() << "cannot start " << program;
    return run;
  }
  char buffer[4096];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string Line(const std::string& output, int index) {
  size_t start = 0;
  for (int i = 0; i < index; ++i) start = output.find('\n', start) + 1;
  return output.substr(start, output.find('\n', start) - start);
}

TEST(CommandLine, ArgumentsJoinedAndQuotedWhereTheyHoldBlanks) {
  struct Case {
    std::vector<std::string> arguments;
    std::string commandLine;
  } cases[] = {
      {{"x.exe"}, "x.exe"},
      {{"x.exe", "a", "b"}, "x.exe a b"},
      {{"my program", "/a b"}, "\"my program\" \"/a b\""},
      {{"x.exe", "", "tab\there"}, "x.exe \"\" \"tab\there\""},
      {{"x.exe", "say \"hi\"", "q\"x"}, "x.exe \"say \\\"hi\\\"\" \"q\\\"x\""},
      {{"x.exe", "a\\ b\\", "c\\d"}, "x.exe \"a\\ b\\\\\" c\\d"},
  };
  for (const Case& c : cases) {
    ProbeRun run = RunProbe(c.arguments);
    EXPECT_EQ(Line(run.output, 0), c.commandLine);
  }
}

TEST(StartupInfo, ShowWindowComesFromTheEnvironment) {
  struct Case {
    std::vector<std::string> environment;
    std::string reported;
  } cases[] = {
      {{"XLFILL_SHOW_WINDOW=7"}, "flags=1 show=7"},
      {{"XLFILL_SHOW_WINDOW=0"}, "flags=1 show=0"},
      {{}, "flags=0 show=0"},
      {{"XLFILL_SHOW_WINDOW="}, "flags=0 show=0"},
      {{"XLFILL_SHOW_WINDOW=seven"}, "flags=0 show=0"},
      {{"XLFILL_SHOW_WINDOW=65536"}, "flags=0 show=0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Line(RunProbe({"probe"}, c.environment).output, 1), c.reported);
}

TEST(StartupInfo, FillsTheWholeBlock) {
  STARTUPINFOA info;
  std::memset(&info, 0xAB, sizeof info);
  unsetenv("XLFILL_SHOW_WINDOW");
  GetStartupInfoA(&info);
  EXPECT_EQ(info.cb, sizeof info);
  EXPECT_EQ(info.dwFlags, 0u);
  EXPECT_EQ(info.lpReserved2, nullptr);
  GetStartupInfoA(nullptr);
}

TEST(ExitProcess, EndsWithTheCodeAndFlushesStdio) {
  ProbeRun run = RunProbe({"probe"});
  EXPECT_EQ(run.exitCode, 42);
  EXPECT_EQ(Line(run.output, 2), "tls=ok");  // written without a line end, so only a flush shows it
}

TEST(ExitProcess, FailingTlsAllocGivesExitCode255) {
  ProbeRun run = RunProbe({"probe"}, {"XLFILL_FAIL_TLSALLOC=1"});
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_EQ(Line(run.output, 2), "tls=failed");
}

TEST(ThreadLocalStorage, ValuesArePerThreadAndClearedWithTheIndex) {
  DWORD index = TlsAlloc();
  ASSERT_NE(index, TLS_OUT_OF_INDEXES);
  int mine = 0, theirs = 0;
  EXPECT_EQ(TlsGetValue(index), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_TRUE(TlsSetValue(index, &mine));
  std::thread([&] {
    EXPECT_EQ(TlsGetValue(index), nullptr);
    EXPECT_TRUE(TlsSetValue(index, &theirs));
    EXPECT_EQ(TlsGetValue(index), &theirs);
  }).join();
  EXPECT_EQ(TlsGetValue(index), &mine);
  EXPECT_TRUE(TlsFree(index));
  EXPECT_FALSE(TlsFree(index));
  EXPECT_FALSE(TlsSetValue(index, &mine));
  EXPECT_EQ(TlsGetValue(index), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  DWORD again = TlsAlloc();
  ASSERT_EQ(again, index);  // reused, and empty in every thread
  EXPECT_EQ(TlsGetValue(again), nullptr);
  EXPECT_TRUE(TlsFree(again));
  EXPECT_FALSE(TlsFree(TLS_OUT_OF_INDEXES));
  EXPECT_EQ(TlsGetValue(123456), nullptr);
}

TEST(ThreadLocalStorage, TestHookMakesAllocationFail) {
  PlatformFailTlsAlloc(TRUE);
  EXPECT_EQ(TlsAlloc(), TLS_OUT_OF_INDEXES);
  PlatformFailTlsAlloc(FALSE);
  DWORD index = TlsAlloc();
  EXPECT_NE(index, TLS_OUT_OF_INDEXES);
  TlsFree(index);
}

}  // namespace
