#!/usr/bin/env bash
# Cross-compiles the 32-bit Windows program, the spreadsheet server's COM
# DLL and local server executable with MinGW-w64, with the C test client and
# the platform tests that run against the system's own libraries. Usage: tools/windows-build.sh [build folder]
# (default build/windows). The binaries land in <build folder>/bin.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${1:-$source_dir/build/windows}"

cmake -S "$source_dir" -B "$build_dir" \
  -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/toolchain-mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target fill_workbook spreadsheet_server_com spreadsheet_server_exe \
  local_server_client portable_platform_tests
