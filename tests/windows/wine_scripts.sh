#!/usr/bin/env bash
# VBScript and JScript run by Wine's own script host against the server DLL
# registered in a throw-away prefix. The host prints nothing and exits 0 on an
# uncaught error, so each script prints "passed" as its last line when all of
# its checks hold.
# Usage: wine_scripts.sh <folder of the Windows binaries> <script>...
set -euo pipefail
tools="$(cd "$(dirname "$0")/../../tools" && pwd)"
source "$(dirname "$0")/wine_session.sh"
windows_bin="$1"
shift

"$tools/wine-register.sh" "$WINEPREFIX" "$windows_bin/spreadsheet_server.dll"
for script in "$@"; do
  name="$(basename "$script")"
  mkdir "$session/$name.folder"
  cp "$script" "$session/$name.folder/$name"
  export XLFILL_WORKING_FOLDER="$(winepath -w "$session/$name.folder")"
  output="$(cd "$session/$name.folder" && timeout 300 wine cscript.exe //nologo "$name" 2>/dev/null | tr -d '\r')" ||
    fail "$name: the script host failed"
  echo "$output"
  [[ "$(tail -n 1 <<<"$output")" == passed ]] || fail "$name did not pass"
done
