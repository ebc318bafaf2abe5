#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the program end to end.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
if [[ ! -x build/bin/fill_workbook ]]; then
  echo "The program is not built yet: build/bin/fill_workbook does not exist." >&2
  exit 1
fi
echo "The program exists but the spreadsheet server does not yet: nothing to run against." >&2
exit 1
