// The built program run as a user runs it: its own process, an empty
// working folder, and only the platform's environment settings.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

class ExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "app-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directory(root_ / "work");
    fs::create_directory(root_ / "runtime");
    fs::permissions(root_ / "runtime", fs::perms::owner_all);
    std::ofstream(root_ / "com_classes.txt").close();
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs the program in the empty work folder with the empty class registry
  // and the extra settings; gives up after a minute.
  Outcome Run(const std::vector<std::string>& settings, const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> environment = {"XLFILL_COM_CLASSES=" + (root_ / "com_classes.txt").string(),
                                            "XDG_RUNTIME_DIR=" + (root_ / "runtime").string()};
    environment.insert(environment.end(), settings.begin(), settings.end());
    std::vector<std::string> argv = {FILL_WORKBOOK};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    fs::path outputPath = root_ / "output.txt";

    pid_t child = fork();
    if (child == 0) {
      FILE* output = std::fopen(outputPath.c_str(), "w");
      if (output == nullptr || chdir((root_ / "work").c_str()) != 0) _exit(120);
      dup2(fileno(output), 1);
      dup2(fileno(output), 2);
      std::vector<char*> args, env;
      for (std::string& a : argv) args.push_back(a.data());
      for (std::string& e : environment) env.push_back(e.data());
      args.push_back(nullptr);
      env.push_back(nullptr);
      execve(args[0], args.data(), env.data());
      _exit(121);
    }
    Outcome outcome;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ADD_FAILURE() << "the program did not end";
        return outcome;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    std::ifstream output(outputPath);
    outcome.output.assign(std::istreambuf_iterator<char>(output), std::istreambuf_iterator<char>());
    return outcome;
  }

  bool WorkFolderEmpty() const { return fs::is_empty(root_ / "work"); }

  fs::path root_;
};

TEST_F(ExecutableTest, NothingRegisteredExitsZeroAndWritesNothing) {
  Outcome outcome = Run({});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.output, "");
  EXPECT_TRUE(WorkFolderEmpty()) << "the program wrote into its working folder";
}

TEST_F(ExecutableTest, CommandLineIsNotRead) {
  Outcome outcome = Run({}, {"/a b", "--help", "Test.xls"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.output, "");
  EXPECT_TRUE(WorkFolderEmpty());
}

TEST_F(ExecutableTest, ExitCodeByStartUp) {
  struct Case {
    std::string setting;
    int exitCode;
  };
  const Case cases[] = {
      {"XLFILL_FAIL_TLSALLOC=1", 255},
      {"XLFILL_SHOW_WINDOW=7", 0},
      {"XLFILL_SHOW_WINDOW=0", 0},
      {"XLFILL_COM_CLASSES=" + (root_ / "missing.txt").string(), 0},
  };
  for (const Case& c : cases) {
    Outcome outcome = Run({c.setting});
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.setting;
    EXPECT_EQ(outcome.output, "") << c.setting;
    EXPECT_TRUE(WorkFolderEmpty()) << c.setting;
  }
}

}  // namespace
