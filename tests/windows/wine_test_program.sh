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

# Runs the program once; its output goes to the test's and to run.out.
run_once() {
  local code=0
  timeout 300 wine "$@" 2>&1 | tee "$session/run.out" || code=$?
  return "$code"
}

code=0
run_once "$@" || code=$?
# Wine now and then crashes as a process ends (seen with oleaut32's type
# information), after every test passed; such a run is repeated once, and the
# second must be clean.
if [[ "$code" -gt 128 ]] && grep -q '^\[  PASSED  \]' "$session/run.out" && ! grep -q '^\[  FAILED  \]' "$session/run.out"; then
  echo "$(basename "$1") passed, then crashed with $code as it ended under Wine; once more:" >&2
  code=0
  run_once "$@" || code=$?
fi
[[ "$code" == 0 ]] || fail "$(basename "$1") exited with $code under Wine, expected 0"
