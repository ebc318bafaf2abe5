// Files written in two steps: flushed beside their targets first, then put in
// place one by one in the caller's order; one never put in place leaves
// nothing behind.
#include <gtest/gtest.h>

#include "xls/atomic_file.h"
#include "xls_test_support.h"

namespace xls::testing {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(StagedFile, TargetsChangeOnlyWhenCommittedInTheCallersOrder) {
  ScratchFolder folder;
  WriteFileBytes(folder / "a.png", "old a");
  StagedFile a, b;
  ASSERT_TRUE(a.Write(folder / "a.png", Bytes("new a")).ok());
  ASSERT_TRUE(b.Write(folder / "b.png", Bytes("new b")).ok());
  EXPECT_EQ(ReadFileBytes(folder / "a.png"), "old a");
  EXPECT_EQ(folder.Entries().size(), 3u);  // a.png and two temporary files

  // Moved, the file still belongs to its new owner alone.
  StagedFile moved = std::move(b);
  { StagedFile emptied = std::move(b); }
  ASSERT_TRUE(moved.Commit().ok());
  EXPECT_EQ(ReadFileBytes(folder / "b.png"), "new b");
  EXPECT_EQ(ReadFileBytes(folder / "a.png"), "old a");
  ASSERT_TRUE(a.Commit().ok());
  FlushFolder(folder.path());
  EXPECT_EQ(ReadFileBytes(folder / "a.png"), "new a");
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a.png", "b.png"}));
}

TEST(StagedFile, OneNeverCommittedLeavesTheOldFileAndNothingElse) {
  ScratchFolder folder;
  WriteFileBytes(folder / "a.png", "old a");
  {
    StagedFile a;
    ASSERT_TRUE(a.Write(folder / "a.png", Bytes("new a")).ok());
    // Written again, the first temporary file goes.
    ASSERT_TRUE(a.Write(folder / "a.png", Bytes("newer a")).ok());
    EXPECT_EQ(folder.Entries().size(), 2u);
  }
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"a.png"});
  EXPECT_EQ(ReadFileBytes(folder / "a.png"), "old a");

  StagedFile nothing;
  EXPECT_FALSE(nothing.Commit().ok());
  std::filesystem::create_directory(folder / "taken.png");
  StagedFile taken;
  EXPECT_EQ(taken.Write(folder / "taken.png", Bytes("x")).error, SaveError::kIsAFolder);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a.png", "taken.png"}));
}

}  // namespace
}  // namespace xls::testing
