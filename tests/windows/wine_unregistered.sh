#!/usr/bin/env bash
# With nothing registered under "Excel.Application.8", the Windows program
# ends quietly: exit code 0 and no file written anywhere.
# Usage: wine_unregistered.sh <folder of fill_workbook.exe>
set -euo pipefail
tools="$(cd "$(dirname "$0")/../../tools" && pwd)"
source "$(dirname "$0")/wine_session.sh"

mkdir "$session/run"
touch "$session/started"
code="$(run_windows "$session/run" "$1/fill_workbook.exe")"
if [[ "$code" != 0 ]]; then
  echo "fill_workbook.exe exited with $code, expected 0" >&2
  exit 1
fi
written="$(find "$session/run" "$WINEPREFIX/drive_c/users" -newer "$session/started" -type f \
  ! -name '*.reg' | sed "s|^$session/||")"
if [[ -n "$written" ]]; then
  echo "fill_workbook.exe wrote files:" >&2
  echo "$written" >&2
  exit 1
fi
