#!/usr/bin/env bash
# With the spreadsheet server registered in a Wine prefix, the Windows program
# holds the same conversation as the Linux program does with the Linux server,
# line for line, and leaves the same 350 values in "Test.xls".
# Usage: wine_registered.sh <folder of the Windows binaries> <folder of the Linux binaries> <python with xlrd>
set -euo pipefail
tools="$(cd "$(dirname "$0")/../../tools" && pwd)"
source "$(dirname "$0")/wine_session.sh"
windows_bin="$1"
linux_bin="$2"
python="$3"

# Windows: Wine's COM loads the server DLL into the program's apartment.
"$tools/wine-register.sh" "$WINEPREFIX" "$windows_bin/spreadsheet_server.dll"
# An old file of the same name is replaced, as on Linux.
mkdir "$session/windows"
echo "an older Test.xls" >"$session/windows/Test.xls"
export XLFILL_TRACE_FILE="$(winepath -w "$session/windows.trace")"
run_windows "$session/windows" "$windows_bin/fill_workbook.exe"
unset XLFILL_TRACE_FILE

# Linux: the platform layer starts the server as a process of its own, through
# a registry naming a starter that adds the trace to its command line. The
# running object table is the session's own, so no other server is attached.
mkdir "$session/linux" "$session/runtime"
chmod 700 "$session/runtime"
cat >"$session/start-server" <<STARTER
#!/usr/bin/env bash
echo \$\$ >"$session/server.pid"
exec "$linux_bin/spreadsheet_server" --working-folder "$session/linux" --trace "$session/linux.trace" "\$@"
STARTER
chmod +x "$session/start-server"
echo "{00024500-0000-0000-C000-000000000046} Excel.Application.8 local $session/start-server" \
  >"$session/com_classes.txt"
code=0
(cd "$session/linux" && XLFILL_COM_CLASSES="$session/com_classes.txt" XDG_RUNTIME_DIR="$session/runtime" \
  timeout 120 "$linux_bin/fill_workbook") || code=$?
[[ "$code" == 0 ]] || fail "the Linux fill_workbook exited with $code, expected 0"
[[ -s "$session/server.pid" ]] || fail "the Linux program did not start the Linux server"
server_pid="$(cat "$session/server.pid")"
for _ in $(seq 300); do
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$server_pid" 2>/dev/null && fail "the Linux server did not end after its client had gone"

for run in linux windows; do
  [[ -s "$session/$run.trace" ]] || fail "the $run run left no conversation trace"
  [[ -f "$session/$run/Test.xls" ]] || fail "the $run run left no Test.xls"
done
diff -u --label linux "$session/linux.trace" --label windows "$session/windows.trace" >&2 ||
  fail "the conversations differ"
"$python" "$(dirname "$0")/compare_workbooks.py" "$session/linux/Test.xls" "$session/windows/Test.xls" 350
