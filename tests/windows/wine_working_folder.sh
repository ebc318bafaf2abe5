#!/usr/bin/env bash
# XLFILL_WORKING_FOLDER names the folder that the server resolves the
# program's relative "Test.xls" against: the workbook lands there, with all
# 350 values, and the program's current folder stays empty.
# Usage: wine_working_folder.sh <folder of the Windows binaries> <python with xlrd>
set -euo pipefail
tools="$(cd "$(dirname "$0")/../../tools" && pwd)"
source "$(dirname "$0")/wine_session.sh"

"$tools/wine-register.sh" "$WINEPREFIX" "$1/spreadsheet_server.dll"
mkdir "$session/run" "$session/workbooks"
export XLFILL_WORKING_FOLDER="$(winepath -w "$session/workbooks")"
run_windows "$session/run" "$1/fill_workbook.exe"
[[ -z "$(ls -A "$session/run")" ]] ||
  fail "files were written into the current folder instead:" $(ls -A "$session/run")
[[ -f "$session/workbooks/Test.xls" ]] || fail "no Test.xls in the working folder"
# Read back with xlrd; against itself only the count of values can fail.
"$2" "$(dirname "$0")/compare_workbooks.py" "$session/workbooks/Test.xls" "$session/workbooks/Test.xls" 350
