// Replays the server socket fuzz target's kept inputs (fuzz/seeds/server),
// each several times, outside the fuzzer: every input must end without a
// crash, with the server's thread for its connection ended, and, in a build
// with AddressSanitizer, without a leak. One of them once showed a leak now
// and then, when the check ran while that thread still let go of its
// apartment and link: an input ends only once the thread has.
// Prints its verdict and exits 1 on the first fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr int kRunsEach = 20;

std::size_t ThreadCount() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

bool LeakedSoFar() {
#if defined(__SANITIZE_ADDRESS__)
  return __lsan_do_recoverable_leak_check() != 0;
#else
  return false;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // Read first: the target may give up this user's rights as it starts.
  std::vector<std::pair<std::string, std::string>> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(XLFILL_SERVER_SEEDS)) {
    std::ifstream file(entry.path(), std::ios::binary);
    inputs.emplace_back(entry.path().filename().string(),
                        std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
  }
  if (inputs.empty()) {
    std::printf("FAIL: no inputs in %s\n", XLFILL_SERVER_SEEDS);
    return 1;
  }
  LLVMFuzzerInitialize(&argc, &argv);
  for (const auto& [name, bytes] : inputs) {
    for (int run = 1; run <= kRunsEach; ++run) {
      std::size_t threadsBefore = ThreadCount();
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      if (ThreadCount() > threadsBefore) {
        std::printf("FAIL: the connection's thread outlived input %s, run %d\n", name.c_str(), run);
        return 1;
      }
      if (LeakedSoFar()) {
        std::printf("FAIL: a leak after input %s, run %d\n", name.c_str(), run);
        return 1;
      }
    }
  }
  std::printf("PASS: %zu inputs, %d runs each\n", inputs.size(), kRunsEach);
  return 0;
}
