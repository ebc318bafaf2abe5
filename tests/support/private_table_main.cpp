// The main of test programs that register class objects or running objects:
// registrations reach the per-user running object table, which other test
// processes running at the same time also see. Each test process therefore
// gets a table folder of its own, removed when it ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::string folder = (std::filesystem::temp_directory_path() / "xlfill-test-runtime-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    perror("mkdtemp");
    return 1;
  }
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return result;
}
