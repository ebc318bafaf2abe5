#!/usr/bin/env bash
# With nothing registered under "Excel.Application.8", the Windows program
# ends quietly: exit code 0 and no file written anywhere.
# Usage: wine_unregistered.sh <folder of fill_workbook.exe>
set -euo pipefail
tools="$(cd "$(dirname "$0")/../../tools" && pwd)"
source "$(dirname "$0")/wine_session.sh"

mkdir "$session/run"
touch "$session/started"
run_windows "$session/run" "$1/fill_workbook.exe"
# Anywhere in the session: the run folder, the home folder, and the whole of
# drive C:, where an application saves by default. Only Wine's own registry
# files of the prefix may change.
written="$(find "$session" -newer "$session/started" -type f ! -path "$WINEPREFIX/*.reg" |
  sed "s|^$session/||")"
[[ -z "$written" ]] || fail "fill_workbook.exe wrote files:" $'\n'"$written"
