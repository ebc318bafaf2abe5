#!/usr/bin/env bash
# Sets up what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"

# The platform's, the cross-process and the spreadsheet server's tests once
# more under AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer;
# the first finding fails the run. Everything in those test folders is built,
# with what it needs, so that no test of theirs is left out unbuilt.
cmake -S . -B build-asan -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXLFILL_SANITIZE=ON \
  -DXLFILL_BENCH=OFF >/dev/null
for folder in tests/platform tests/process tests/spreadsheet; do
  make -C "build-asan/$folder" -j"$(nproc)" all >/dev/null
done
ASAN_OPTIONS="halt_on_error=1 detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)" -R '^(platform|process|spreadsheet)[.]' -LE 'wine|fuzz'

# The platform's and the cross-process tests once more under ThreadSanitizer:
# a serving process answers each client on a thread of its own.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXLFILL_SANITIZE_THREAD=ON -DXLFILL_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$(nproc)" --target platform_tests remote_calls_test remote_test_server \
  process_end_to_end_test spreadsheet_server fill_workbook
# The tests' --exit-after-calls ends a server with _exit in the middle of its
# work, as a crash would; the threads it leaves then are not leaks to report.
# The replay of the socket fuzz inputs checks for leaks, which is the run
# above's; it is not built here.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 report_thread_leaks=0" \
  ctest --test-dir build-tsan --output-on-failure -j"$(nproc)" -R '^(platform|process)[.]' -LE 'wine|fuzz' \
  -E '^process[.]server_socket_replay$'
