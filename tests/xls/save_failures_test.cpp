// Saves that cannot succeed: each reports why, leaves any old file as it was, and leaves no
// temporary file behind. And the one that succeeds over an old file.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "workbook_samples.h"
#include "xls/save_workbook.h"
#include "xls_test_support.h"

namespace xls::testing {
namespace {

// Written into a file before the save and read back afterwards, so a file cut short, emptied or
// partly overwritten shows up as a difference.
const std::string kOldContents = "the old file, which must survive";

// One sheet with the number 1 in A1. Nothing in the data gives a reason to refuse it, so a failed
// save comes from the path or the folder.
WorkbookData OneCellWorkbook() {
  WorkbookData workbook;
  workbook.sheets.push_back(SheetData{u"Sheet1", {{{0, 0}, 1.0}}});
  return workbook;
}

struct PathCase {
  const char* name;
  // Runs after keep.xls has been written, so a case can build its path on that file as well as
  // create entries of its own.
  std::function<std::filesystem::path(const ScratchFolder&)> prepare;  // returns the target
  SaveError expected;
};

// googletest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class UnwritablePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(UnwritablePath, FailsAndLeavesTheFolderAsItWas) {
  ScratchFolder folder;
  WriteFileBytes(folder / "keep.xls", kOldContents);
  std::filesystem::path target = GetParam().prepare(folder);
  // Listed only after `prepare` has run, because a case may add an entry itself: TargetIsAFolder
  // makes the folder book.xls, so both listings then hold book.xls and keep.xls.
  std::vector<std::string> before = folder.Entries();

  SaveResult result = SaveWorkbook(OneCellWorkbook(), target);

  EXPECT_EQ(result.error, GetParam().expected) << result.message;
  EXPECT_NE(result.message.find(target.string()), std::string::npos) << result.message;
  EXPECT_EQ(folder.Entries(), before);
  EXPECT_EQ(ReadFileBytes(folder / "keep.xls"), kOldContents);
}

// A path that uses keep.xls as a folder is expected to give the same error as a missing folder.
// The long name has 300 + 4 = 304 characters, above the 255 bytes that common Linux file systems
// allow for one name.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritablePath,
    ::testing::Values(
        PathCase{"TargetIsAFolder",
                 [](const ScratchFolder& folder) {
                   std::filesystem::create_directory(folder / "book.xls");
                   return folder / "book.xls";
                 },
                 SaveError::kIsAFolder},
        PathCase{"FolderIsMissing", [](const ScratchFolder& folder) { return folder / "missing" / "book.xls"; },
                 SaveError::kPathNotFound},
        PathCase{"PathRunsThroughAFile", [](const ScratchFolder& folder) { return folder / "keep.xls" / "book.xls"; },
                 SaveError::kPathNotFound},
        PathCase{"NameLongerThanTheSystemTakes",
                 [](const ScratchFolder& folder) { return folder / (std::string(300, 'n') + ".xls"); },
                 SaveError::kNameTooLong}),
    [](const auto& instance) { return std::string(instance.param.name); });

struct DataCase {
  const char* name;
  // Changes one thing in an otherwise valid MixedWorkbook, so the refusal can be put down to that
  // change alone.
  std::function<void(WorkbookData&)> spoil;
  const char* message_names;  // a part of the message that says what is wrong where
};

void PrintTo(const DataCase& c, std::ostream* os) { *os << c.name; }

class InvalidWorkbook : public ::testing::TestWithParam<DataCase> {};

TEST_P(InvalidWorkbook, IsRefusedAndTheOldFileSurvives) {
  ScratchFolder folder;
  WriteFileBytes(folder / "book.xls", kOldContents);
  WorkbookData workbook = MixedWorkbook();
  GetParam().spoil(workbook);

  SaveResult result = SaveWorkbook(workbook, folder / "book.xls");

  EXPECT_EQ(result.error, SaveError::kInvalidData);
  EXPECT_NE(result.message.find(GetParam().message_names), std::string::npos) << result.message;
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"book.xls"});
  EXPECT_EQ(ReadFileBytes(folder / "book.xls"), kOldContents);
}

// Cell keys are {row, column} from zero while messages use the names a user sees: {4, 2} is C5,
// {9, 0} is A10, and column 27 is AB, as Z is 25 and AA is 26. Sheets count from one in messages,
// so `sheets[2]` is sheet 3. The last case depends on the second sheet of MixedWorkbook being
// named like EMPTY but for case.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidWorkbook,
    ::testing::Values(
        DataCase{"NoSheets", [](WorkbookData& w) { w.sheets.clear(); }, "at least one sheet"},
        DataCase{"TextOf32768Units",
                 [](WorkbookData& w) { w.sheets[2].cells[{4, 2}] = std::u16string(kMaxTextUnits + 1, u'x'); },
                 "sheet 3, cell C5"},
        DataCase{"NotANumber", [](WorkbookData& w) { w.sheets[0].cells[{0, 27}] = std::nan(""); }, "cell AB1"},
        DataCase{"Infinity", [](WorkbookData& w) { w.sheets[0].cells[{9, 0}] = HUGE_VAL; }, "cell A10"},
        DataCase{"EmptySheetName", [](WorkbookData& w) { w.sheets[1].name.clear(); }, "sheet 2"},
        DataCase{"SheetNameOf32Units", [](WorkbookData& w) { w.sheets[1].name.assign(32, u'n'); }, "not 32"},
        DataCase{"SheetNameWithABracket", [](WorkbookData& w) { w.sheets[1].name = u"a[1]"; }, "may not contain"},
        DataCase{"SheetNamesDifferingInCase",
                 [](WorkbookData& w) { w.sheets[2].name = u"EMPTY"; }, "sheet 3: has the same name as sheet 2"}),
    [](const auto& instance) { return std::string(instance.param.name); });

// The file size limit makes writing fail partway, as a full disk does.
TEST(SaveWorkbook, WriteFailingPartwayLeavesTheOldFile) {
  ScratchFolder folder;
  WriteFileBytes(folder / "book.xls", kOldContents);
  rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // The default action of SIGXFSZ ends the process. With the signal ignored, the write that
  // crosses the limit returns an error instead, and the save can report it.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  // Only the soft limit drops. The hard limit stays as it was, so a process without privileges can
  // raise the soft one again. The saved MixedWorkbook has to be larger than these 16384 bytes for
  // the test to mean anything.
  small.rlim_cur = 16384;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  SaveResult result = SaveWorkbook(MixedWorkbook(), folder / "book.xls");

  // The limit goes back before the handler, since a write over the limit with the default handler
  // would end the process. Both go back before the checks, so later output and tests run without
  // them.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(result.error, SaveError::kDiskFull) << result.message;
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"book.xls"});
  EXPECT_EQ(ReadFileBytes(folder / "book.xls"), kOldContents);
}

// A folder the saving user may not write to. Root may write anywhere, so as root the save runs
// in a child process that has given up root.
TEST(SaveWorkbook, FolderWithoutWritePermissionLeavesTheOldFile) {
  ScratchFolder folder;
  WriteFileBytes(folder / "book.xls", kOldContents);
  // Creating or renaming an entry needs write permission on the folder, whatever the mode of the
  // file. Mode 0555 keeps reading and searching open to everyone, so the child under its other
  // user id can still look up book.xls.
  std::filesystem::permissions(folder.path(), std::filesystem::perms(0555));
  auto save = [&] { return SaveWorkbook(OneCellWorkbook(), folder / "book.xls"); };

  SaveError error;
  if (geteuid() != 0) {
    error = save().error;
  } else {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The group goes first: once setuid has given up root, the process may no longer change its
      // group. Exit status 100 marks a failure here, so no SaveError may have that value.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
      // The error travels to the parent as the exit status, which carries eight bits. `_exit`
      // skips destructors and exit handlers, so the child neither cleans up the parent's objects
      // nor writes its buffered output a second time.
      _exit(static_cast<int>(save().error));
    }
    int status = 0;
    waitpid(child, &status, 0);
    // WEXITSTATUS has a meaning only for a child that exited by itself, so a child ended by a
    // signal must stop the test here.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 100) << "cannot give up root";
    error = static_cast<SaveError>(WEXITSTATUS(status));
  }
  // Write permission returns before the checks, so the folder's entries can be removed again even
  // when one of them fails.
  std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
  EXPECT_EQ(error, SaveError::kAccessDenied);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"book.xls"});
  EXPECT_EQ(ReadFileBytes(folder / "book.xls"), kOldContents);
}

TEST(SaveWorkbook, ReplacesAnOldFileAndLeavesNothingElse) {
  ScratchFolder folder;
  WriteFileBytes(folder / "book.xls", kOldContents);
  WorkbookData workbook = MixedWorkbook();

  SaveResult result = SaveWorkbook(workbook, folder / "book.xls");

  ASSERT_TRUE(result.ok()) << result.message;
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"book.xls"});
  // The new file is read by xlrd, a reader independent of this code, so a mistake shared by our
  // own writer and reader can't hide here.
  EXPECT_EQ(FirstDifference(DumpWithXlrd(folder / "book.xls"), ExpectedDump(workbook)), "");
}

}  // namespace
}  // namespace xls::testing
