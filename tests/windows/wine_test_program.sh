#!/usr/bin/env bash
# Runs a test program of the Windows build under Wine, in a throw-away prefix,
# against Wine's own system libraries; its output is the test's.
# Usage: wine_test_program.sh <program.exe> [arguments]
set -euo pipefail
tools="$(cd "$(dirname "$0")/../../tools" && pwd)"
source "$(dirname "$0")/wine_session.sh"

[[ -f "$1" ]] || fail "$1 is not built"
mkdir "$session/run"
cd "$session/run"
code=0
timeout 300 wine "$@" || code=$?
[[ "$code" == 0 ]] || fail "$(basename "$1") exited with $code under Wine, expected 0"
