// The sample tool, run as its own process, prints the program's table: 50 rows
// of 7 columns on one page, nothing beyond them.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "page_probe.h"
#include "page_setup.h"

namespace preview {
namespace {

using testing_support::CellBoxOnPage;
using testing_support::PagePicture;

// The tool's standard output, or with `errors` its standard error.
std::string RunSample(const std::filesystem::path& folder, bool errors, int& status) {
  const std::string command = std::string(PREVIEW_SAMPLE) + " '" + folder.string() + "'" +
                              (errors ? " 2>&1 >/dev/null" : " 2>/dev/null");
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[256];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  status = pipe != nullptr ? pclose(pipe) : -1;
  return output;
}

TEST(PreviewSample, WritesTheProgramsTableOnOnePage) {
  testing_support::TemporaryFolder folder;
  int status = 0;
  const std::string output = RunSample(folder.path(), false, status);
  ASSERT_EQ(status, 0) << output;
  const auto file = folder.path() / "Book1-Sheet4-page1.png";
  EXPECT_EQ(output, file.string() + "\n");
  ASSERT_TRUE(testing_support::PngcheckAccepts(file));
  const PagePicture page(file);
  ASSERT_TRUE(page.valid());
  for (int row = 0; row < 50; ++row) {
    for (int column = 0; column < 7; ++column) {
      const auto box = CellBoxOnPage(row, column);
      EXPECT_GT(page.InkIn(box.left, box.top, box.right, box.bottom), 0)
          << "row " << row + 1 << " column " << column + 1;
    }
  }
  const auto pastG = CellBoxOnPage(0, 7);
  EXPECT_EQ(page.InkIn(pastG.left, kTopMargin, kPaperWidth, kPaperHeight - kBottomMargin), 0);
}

TEST(PreviewSample, ReportsAFolderItCannotWriteTo) {
  testing_support::TemporaryFolder folder;
  int status = 0;
  const std::string output = RunSample(folder.path() / "missing", true, status);
  EXPECT_NE(status, 0);
  EXPECT_NE(output.find("Book1-Sheet4-page1.png"), std::string::npos) << output;
  EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
}  // namespace preview
