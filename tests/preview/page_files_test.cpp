// Pages drawn on several threads land in their own files, in order, the same
// bytes as drawn on one; a failure stops the pages after it untouched.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "page_files.h"
#include "page_probe.h"
#include "preview/server_preview.h"
#include "sheet_builder.h"

namespace preview {
namespace {

using testing_support::TemporaryFolder;

std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string PageName(int number) { return "page" + std::to_string(number) + ".png"; }

std::vector<PageFile> PagesOf(const xls::SheetData& sheet, const std::filesystem::path& folder) {
  std::vector<PageFile> files;
  for (const PrintPage& page : LayOutPages(sheet)) {
    files.push_back({{&sheet, FrameOf(sheet), page, {}}, folder / PageName(page.number)});
  }
  return files;
}

// 24 pages: 4 blocks of 10 columns, 6 of 50 rows, every label different.
const xls::SheetData& ManyPages() {
  static const xls::SheetData sheet = testing_support::LabelSheet(u"Sheet1", 300, 31);
  return sheet;
}

TEST(PageFiles, ManyThreadsWriteTheFilesOneThreadWrites) {
  TemporaryFolder alone;
  PreviewResult one;
  WritePageFiles(PagesOf(ManyPages(), alone.path()), 1, one);
  ASSERT_TRUE(one.ok()) << one.message;
  ASSERT_EQ(one.pages.size(), 24u);
  // Neighbouring pages differ, so a page in another's file would show.
  EXPECT_NE(Contents(one.pages[0]), Contents(one.pages[1]));
  for (int threads : {3, 8, 40}) {
    TemporaryFolder together;
    PreviewResult many;
    WritePageFiles(PagesOf(ManyPages(), together.path()), threads, many);
    ASSERT_TRUE(many.ok()) << many.message;
    ASSERT_EQ(many.pages.size(), 24u) << threads;
    for (int n = 1; n <= 24; ++n) {
      EXPECT_EQ(many.pages[n - 1], together.path() / PageName(n));
      EXPECT_EQ(Contents(many.pages[n - 1]), Contents(one.pages[n - 1])) << PageName(n) << " " << threads;
    }
    EXPECT_EQ(together.Names().size(), 24u) << threads;
  }
}

TEST(PageFiles, TheFirstFailureLeavesTheLaterPagesUntouched) {
  for (int threads : {1, 8}) {
    TemporaryFolder folder;
    std::filesystem::create_directory(folder.path() / PageName(5));
    std::ofstream(folder.path() / PageName(9)) << "an old page";
    PreviewResult result;
    WritePageFiles(PagesOf(ManyPages(), folder.path()), threads, result);

    EXPECT_EQ(result.error, PreviewError::kIsAFolder) << threads;
    EXPECT_NE(result.message.find(PageName(5)), std::string::npos) << result.message;
    ASSERT_EQ(result.pages.size(), 4u) << threads;
    std::set<std::string> expected{PageName(5), PageName(9)};
    for (int n = 1; n <= 4; ++n) {
      EXPECT_EQ(result.pages[n - 1], folder.path() / PageName(n));
      expected.insert(PageName(n));
    }
    // No page after the failure, no temporary file: only what was there before.
    EXPECT_EQ(folder.Names(), expected) << threads;
    EXPECT_EQ(Contents(folder.path() / PageName(9)), "an old page");
  }
}

// A server prepares its fonts on a thread of its own while the first
// preview may already be drawing.
TEST(PageFiles, PreparingTheFontsBesideAPreviewChangesNoPixel) {
  TemporaryFolder beside, after;
  std::thread preparing(PrepareServerPreview);
  const std::string failure = RenderServerPreview(beside.path(), u"Book1", ManyPages(), 1, 0);
  preparing.join();
  EXPECT_EQ(failure, "");
  EXPECT_EQ(RenderServerPreview(after.path(), u"Book1", ManyPages(), 1, 0), "");
  ASSERT_EQ(beside.Names().size(), 24u);
  for (const std::string& name : beside.Names()) {
    EXPECT_EQ(Contents(beside.path() / name), Contents(after.path() / name)) << name;
  }
}

}  // namespace
}  // namespace preview
