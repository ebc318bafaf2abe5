#!/usr/bin/env bash
# Configures and builds the project for this machine into build/: everything,
# or with "run" as the first argument only what running the program, the
# server and the Python package needs (no tests, benchmarks, Windows build,
# xlfill-call or preview_sample).
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-all}" in
  run) everything=OFF ;;
  all) everything=ON ;;
  *) echo "usage: tools/build.sh [run|all]" >&2; exit 2 ;;
esac
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=$everything -DXLFILL_BENCH=$everything \
  -DXLFILL_TOOLS=$everything >/dev/null
cmake --build build -j"$(nproc)"
