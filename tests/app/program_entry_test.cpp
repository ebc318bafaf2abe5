// Start-up and shutdown in this process: what WinMain is given, the exit
// codes, and whole runs of the program against the recording server.
#include "app/program_entry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/win_main.h"
#include "command_tail.h"
#include "numtext/random_generator.h"
#include "platform/test_hooks.h"
#include "recorded_excel.h"

namespace app_test {
namespace {

struct WinMainCall {
  HINSTANCE module;
  HINSTANCE previous;
  LPSTR commandTail;
  int show;
  bool inApartment;
  uint16_t controlWord;
  numtext::RandomGenerator generator;
};

std::vector<WinMainCall> winMainCalls;
int winMainResult = 0;

uint16_t ControlWord() {
  uint16_t word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

void LoadControlWord(uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }

int WINAPI CapturingWinMain(HINSTANCE module, HINSTANCE previous, LPSTR commandTail, int show) {
  // A second CoInitialize answers S_FALSE only inside an apartment.
  HRESULT nested = CoInitialize(nullptr);
  CoUninitialize();
  winMainCalls.push_back(
      {module, previous, commandTail, show, nested == S_FALSE, ControlWord(), numtext::ProcessRandomGenerator()});
  return winMainResult;
}

class ProgramEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winMainCalls.clear();
    winMainResult = 0;
  }
  void TearDown() override {
    unsetenv("XLFILL_SHOW_WINDOW");
    PlatformFailTlsAlloc(FALSE);
  }
};

TEST_F(ProgramEntryTest, WinMainIsCalledOnceWithTheGatheredArguments) {
  EXPECT_EQ(app::RunProgram(CapturingWinMain), 0u);
  ASSERT_EQ(winMainCalls.size(), 1u);
  const WinMainCall& call = winMainCalls[0];
  EXPECT_EQ(call.module, GetModuleHandleA(nullptr));
  EXPECT_NE(call.module, nullptr);
  EXPECT_EQ(call.previous, nullptr);
  EXPECT_EQ(call.commandTail, app::SkipProgramName(GetCommandLineA())) << "a pointer into the command line itself";
  EXPECT_TRUE(call.inApartment);
  // Start-up left the apartment it entered: a new CoInitialize enters afresh.
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
}

TEST_F(ProgramEntryTest, WinMainRunsInTheNumericModeWithTheGeneratorInItsStartState) {
  uint16_t original = ControlWord();
  LoadControlWord(0x027F);  // a 53-bit significand, as other runtimes leave it
  numtext::RandomInRange(-1000, 1000);
  app::RunProgram(CapturingWinMain);
  LoadControlWord(original);
  ASSERT_EQ(winMainCalls.size(), 1u);
  // Bit 6 is reserved; the processor may read it back as one.
  EXPECT_EQ(winMainCalls[0].controlWord | 0x40, 0x133F | 0x40);
  EXPECT_EQ(winMainCalls[0].generator.seed, numtext::RandomGenerator{}.seed);
  EXPECT_EQ(winMainCalls[0].generator.lastOutput, numtext::RandomGenerator{}.lastOutput);
}

TEST_F(ProgramEntryTest, ShowWindowValueComesFromTheStartupInformation) {
  struct Case {
    const char* setting;  // null: the starter asked for nothing
    int show;
  };
  const Case cases[] = {{"7", 7}, {nullptr, SW_SHOWDEFAULT}, {"0", 0}, {"65535", 65535}};
  for (const Case& c : cases) {
    if (c.setting != nullptr)
      setenv("XLFILL_SHOW_WINDOW", c.setting, 1);
    else
      unsetenv("XLFILL_SHOW_WINDOW");
    winMainCalls.clear();
    app::RunProgram(CapturingWinMain);
    ASSERT_EQ(winMainCalls.size(), 1u);
    EXPECT_EQ(winMainCalls[0].show, c.show) << (c.setting ? c.setting : "no setting");
  }
}

TEST_F(ProgramEntryTest, ExitCodeIsWhatWinMainGives) {
  winMainResult = 3;
  EXPECT_EQ(app::RunProgram(CapturingWinMain), 3u);
}

TEST_F(ProgramEntryTest, NoThreadStateMeansExit255WithoutWinMainAndCoUninitialized) {
  PlatformFailTlsAlloc(TRUE);
  EXPECT_EQ(app::RunProgram(CapturingWinMain), app::kStartupFailedExitCode);
  EXPECT_TRUE(winMainCalls.empty());
  // Start-up left the apartment it entered: a new CoInitialize enters afresh.
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
}

TEST_F(ProgramEntryTest, ThreadStateIsFreedAtShutdown) {
  // Every TLS index taken by a run is given back, so runs can repeat forever;
  // 1100 runs would exhaust the 1088 indexes otherwise.
  for (int run = 0; run < 1100; ++run) ASSERT_EQ(app::RunProgram(CapturingWinMain), 0u) << "run " << run;
}

TEST_F(ProgramEntryTest, WholeRunAgainstTheRecordingServerThenAgainWritesTheSameValues) {
  std::vector<std::vector<recording::ReceivedArgument>> runs;
  for (int run = 0; run < 2; ++run) {
    RecordedExcel excel;
    excel.RegisterClassObject();
    HeldToProcessEnd held;
    EXPECT_EQ(app::RunProgram(WinMain), 0u);
    std::vector<recording::ReceivedArgument> values;
    for (const recording::InvokeRecord& call : excel.server.Calls())
      if (call.member == kItem) values.push_back(call.arguments.at(0));
    EXPECT_EQ(excel.server.Calls().size(), 710u);
    ASSERT_EQ(values.size(), 350u);
    runs.push_back(values);
  }
  for (size_t i = 0; i < 350; ++i) {
    EXPECT_EQ(runs[0][i].type, runs[1][i].type) << "cell " << i;
    if (runs[0][i].type == VT_BSTR)
      EXPECT_EQ(runs[0][i].text, runs[1][i].text) << "cell " << i;
    else
      EXPECT_EQ(runs[0][i].bytes, runs[1][i].bytes) << "cell " << i;
  }
}

TEST_F(ProgramEntryTest, NothingRegisteredExitsZero) {
  RecordedExcel excel(false);
  EXPECT_EQ(app::RunProgram(WinMain), 0u);
  EXPECT_TRUE(excel.server.Calls().empty());
}

}  // namespace
}  // namespace app_test
