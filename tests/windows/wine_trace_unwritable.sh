#!/usr/bin/env bash
# A registered server whose trace file cannot be written does not start, and
# says why; the program still ends quietly with exit code 0 and nothing is saved.
# Usage: wine_trace_unwritable.sh <folder of the Windows binaries>
set -euo pipefail
tools="$(cd "$(dirname "$0")/../../tools" && pwd)"
source "$(dirname "$0")/wine_session.sh"

"$tools/wine-register.sh" "$WINEPREFIX" "$1/spreadsheet_server.dll"
mkdir "$session/run"
export XLFILL_TRACE_FILE="$(winepath -w "$session")\\missing\\trace.txt"
export WINEDEBUG=-all,+debugstr
run_windows "$session/run" "$1/fill_workbook.exe" "$session/messages"
grep -q 'spreadsheet_server: cannot write the conversation trace' "$session/messages" ||
  fail "the server did not say why it refused to start:" $'\n'"$(cat "$session/messages")"
[[ -z "$(ls -A "$session/run")" ]] ||
  fail "files were written although the server did not start:" $(ls -A "$session/run")
