#!/usr/bin/env bash
# spreadsheet_server.exe as a local server, reached from other processes
# through the system's COM and oleaut32's marshalling of IDispatch:
# - CLSCTX_LOCAL_SERVER finds nothing while nothing is registered, and the
#   local server when the DLL is registered too;
# - started by COM, it serves its client, is the running instance until
#   Quit, and ends after Quit or with its client's last reference, and soon
#   after Quit when its client went without releasing;
# - started by a user, it is the running instance that GetActiveObject
#   attaches to (a second one refuses to start), and the program attaches
#   to it, starts no second server, holds the same conversation as with the
#   DLL in its own process, and saves into the server's working folder; the
#   server then ends.
# Usage: wine_local_server.sh <folder of the Windows binaries> <python with xlrd>
set -euo pipefail
tools="$(cd "$(dirname "$0")/../../tools" && pwd)"
source "$(dirname "$0")/wine_session.sh"
bin="$1"
python="$2"
server_exe=spreadsheet_server.exe

run_client "$bin" unregistered
"$tools/wine-register.sh" "$WINEPREFIX" "$bin/spreadsheet_server.dll" "$bin/$server_exe"
run_client "$bin" create
wait_processes_gone "$server_exe" 10 "the server COM started did not end after Quit and the last release"
run_client "$bin" none
run_client "$bin" release
wait_processes_gone "$server_exe" 10 "the server COM started did not end with its client's last reference"
run_client "$bin" abandon
wait_processes_gone "$server_exe" 30 "the server COM started did not end after Quit when its client went without releasing"

# Started by a user, the server's settings come from its own environment.
start_server() {  # folder
  mkdir -p "$1"
  (cd "$1" && XLFILL_WORKING_FOLDER="$(winepath -w "$1")" XLFILL_TRACE_FILE="$(winepath -w "$1/trace.txt")" \
    exec timeout 300 wine "$bin/$server_exe") &
  server=$!
  run_client "$bin" wait
}
end_of_server() {  # what ended it
  local code=0
  wait "$server" || code=$?
  [[ "$code" == 0 ]] || fail "the server started by a user ended with $code after $1, expected 0"
}

start_server "$session/attached"
code=0
wine "$bin/$server_exe" 2>"$session/second.err" || code=$?
[[ "$code" == 1 ]] || fail "a second server started by a user gave exit code $code, expected 1"
grep -q 'Excel.Application.8 is already running' "$session/second.err" ||
  fail "the second server did not say why it refused:"$'\n'"$(cat "$session/second.err")"
run_client "$bin" attach
run_client "$bin" quit
end_of_server "Quit"

# The program with the DLL in its own process, for the conversation to compare.
mkdir "$session/inproc"
XLFILL_TRACE_FILE="$(winepath -w "$session/inproc/trace.txt")" run_windows "$session/inproc" "$bin/fill_workbook.exe"

# The program attaching to a server started by a user.
start_server "$session/server"
mkdir "$session/program"
servers="$(prefix_processes "$server_exe")"
[[ -n "$servers" ]] || fail "the server started by a user is not among the prefix's processes"
run_windows "$session/program" "$bin/fill_workbook.exe" &
program=$!
# Counted while the first server lives: once the program's Quit has ended it,
# the conversation is over, and the trace and workbook below show who held it.
while kill -0 "$program" 2>/dev/null; do
  now="$(prefix_processes "$server_exe")"
  [[ "$now" == "$servers" || -z "$now" || ! -e "/proc/$servers" ]] ||
    fail "the program started a second server besides $servers:"$'\n'"$(for pid in $now; do
      echo "$pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"; done)"
  sleep 0.05
done
wait "$program"
end_of_server "the program's Quit"
[[ -z "$(ls -A "$session/program")" ]] ||
  fail "files were written into the program's folder:" $(ls -A "$session/program")
diff -u --label "in its own process" "$session/inproc/trace.txt" --label "attached" "$session/server/trace.txt" >&2 ||
  fail "the conversation with the running server differs from the one with the DLL"
"$python" "$(dirname "$0")/compare_workbooks.py" "$session/inproc/Test.xls" "$session/server/Test.xls" 350
