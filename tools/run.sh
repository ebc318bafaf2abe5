#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the program end to end: the
# program starts the spreadsheet server, which saves "Test.xls" and the print
# preview pages in out/ (the folder the program runs in); then this script
# says where they are.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh run
tools/build.sh run
for binary in fill_workbook spreadsheet_server; do
  if [[ ! -x build/bin/$binary ]]; then
    echo "build/bin/$binary was not built." >&2
    exit 1
  fi
done

# The program says nothing when it cannot reach the server; the server says
# why when no safe folder for the running object table exists.
build/bin/spreadsheet_server --table-folder >/dev/null

# A fresh folder each run, so that nothing found there is left from before.
rm -rf out
mkdir out
(cd out && ../build/bin/fill_workbook)

if [[ ! -f out/Test.xls ]]; then
  echo "No Test.xls in $PWD/out." >&2
  echo "A spreadsheet_server that was already running saves into its own working folder." >&2
  exit 1
fi
echo "The workbook:          $PWD/out/Test.xls"
echo "The print preview:"
for page in out/*.png; do
  [[ -e "$page" ]] && echo "                       $PWD/$page"
done
