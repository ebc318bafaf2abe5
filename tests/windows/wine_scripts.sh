#!/usr/bin/env bash
# Runs scripts under Wine's own script host (cscript) against the spreadsheet
# server registered in a fresh prefix. Each script runs in an empty folder of
# its own, with the checks of scripts/verdict.vbs or verdict.js put before it,
# and is judged by the verdict it prints (PASS, SKIP - why, or anything else
# for a failure; an uncaught error prints nothing). Every script runs, and
# the output of each that did not pass is shown.
#
# Usage: wine_scripts.sh [--running] [--plain] <folder of the Windows binaries> <dll|exe> <script>...
#   dll        the server DLL registered by regsvr32: scripts load it into their process
#   exe        the local server registered by /RegServer: calls cross into its
#              process through oleaut32's marshalling
#   --running  a spreadsheet_server.exe, started as a user starts it, runs
#              while the scripts run (for GetObject), and must end after Quit
#   --plain    the scripts bring checks of their own: nothing is put before
#              them, and a last line "passed" counts as PASS
# Exit status: 0 when no script failed and one passed, 77 when all were
# skipped, 1 otherwise.
set -euo pipefail
tools="$(cd "$(dirname "$0")/../../tools" && pwd)"
source "$(dirname "$0")/wine_session.sh"
running=false
plain=false
while [[ "${1:-}" == --* ]]; do
  case "$1" in
    --running) running=true ;;
    --plain) plain=true ;;
    *) fail "unknown option $1" ;;
  esac
  shift
done
windows_bin="$1"
form="$2"
shift 2
case "$form" in
  dll) "$tools/wine-register.sh" "$WINEPREFIX" "$windows_bin/spreadsheet_server.dll" ;;
  exe) "$tools/wine-register.sh" "$WINEPREFIX" "$windows_bin/spreadsheet_server.exe" ;;
  *) fail "the server form is dll or exe, not $form" ;;
esac

if $running; then
  mkdir "$session/server"
  (cd "$session/server" && exec timeout 300 wine "$windows_bin/spreadsheet_server.exe") &
  server=$!
  run_client "$windows_bin" wait
fi

passed=0 failed=0 skipped=0
for script in "$@"; do
  name="$(basename "$script")"
  mkdir "$session/${name}.run"
  if $plain; then
    cp "$script" "$session/${name}.run/$name"
    (cd "$session/${name}.run" && timeout 120 wine cscript.exe //nologo "$name") \
      >"$session/$name.out" 2>"$session/$name.out.err" || true
    sed -i 's/^passed\r\?$/PASS/' "$session/$name.out"
  else
    run_script "$session/${name}.run" "$script" "$session/$name.out"
  fi
  code=0
  verdict_of "$session/$name.out" || code=$?
  case "$code" in
    0) passed=$((passed + 1)) ;;
    77)
      skipped=$((skipped + 1))
      echo "$name: $(tr -d '\r' <"$session/$name.out" | tail -n 1)"
      ;;
    *)
      failed=$((failed + 1))
      {
        echo "---- $name did not pass; it printed:"
        cat "$session/$name.out"
        [[ -s "$session/$name.out.err" ]] && echo "---- and Wine said:" && cat "$session/$name.out.err"
        echo "----"
      } >&2
      ;;
  esac
done

if $running; then
  run_client "$windows_bin" quit
  code=0
  wait "$server" || code=$?
  [[ "$code" == 0 ]] || fail "the running spreadsheet_server.exe ended with $code after Quit, expected 0"
fi

echo "scripts: $passed passed, $failed failed, $skipped skipped"
[[ "$failed" == 0 ]] || exit 1
[[ "$passed" == 0 && "$skipped" != 0 ]] && exit 77
exit 0
