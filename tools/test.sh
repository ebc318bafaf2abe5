#!/usr/bin/env bash
# Sets up what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"

# The platform's and the cross-process tests once more under ThreadSanitizer:
# a serving process answers each client on a thread of its own.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXLFILL_SANITIZE_THREAD=ON -DXLFILL_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$(nproc)" --target platform_tests remote_calls_test remote_test_server \
  process_end_to_end_test spreadsheet_server fill_workbook
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -j"$(nproc)" -R '^(platform|process)[.]' -LE wine
