# Sourced by the Wine tests: a temporary folder holding a fresh Wine prefix
# and an empty home folder, removed with everything in it when the test ends.
# Nothing of the user's home or of another prefix is read, and a test that
# leaves anything in its home folder fails.
# Needs: tools, the project's tools folder.
scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")/scripts" && pwd)"

session="$(mktemp -d)"
export HOME="$session/home"
end_session() {
  local status=$?
  # Every Windows process of the test has ended by now; one that has not is
  # a fault of the test or of the server it left running.
  if ! timeout 180 wineserver -w 2>/dev/null; then
    echo "Wine processes were still running at the end of the test:" >&2
    local pid
    for pid in $(prefix_processes .); do
      echo "  $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" >&2
    done
    wineserver -k 2>/dev/null || true
    status=1
  fi
  local left
  left="$(ls -A "$HOME" 2>/dev/null || true)"
  if [[ "$status" == 0 && -n "$left" ]]; then
    echo "Wine wrote into the home folder:" $left >&2
    status=1
  fi
  rm -rf "$session"
  exit "$status"
}
trap end_session EXIT
mkdir "$HOME"
export WINEPREFIX="$session/prefix"
export WINEARCH=win32
export WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
"$tools/wine-prefix.sh" "$WINEPREFIX" >/dev/null

fail() {
  echo "$@" >&2
  exit 1
}

# Runs a Windows program under Wine in the given folder, within a bound, with
# Wine's messages going to the given file (default: the test's stderr); the
# test fails unless the program exits with 0.
# Usage: run_windows <folder> <program.exe> [message file]
run_windows() {
  local code=0
  (cd "$1" && timeout 300 wine "$2" 2>"${3:-/dev/stderr}") || code=$?
  [[ "$code" == 0 ]] || fail "$(basename "$2") exited with $code, expected 0"
}

# The verdict in the output of a test script or a Windows test client: its
# last line is "PASS" (status 0) or "SKIP - why" (status 77); anything else,
# a missing verdict included, is a failure (status 1).
# Usage: verdict_of <output file>
verdict_of() {
  local last
  last="$(tr -d '\r' <"$1" | sed '/^[[:space:]]*$/d' | tail -n 1)"
  grep -q '^FAIL' "$1" && return 1
  [[ "$last" == PASS ]] && return 0
  [[ "$last" == "SKIP - "* ]] && return 77
  return 1
}

# Runs a test script (.vbs or .js) under Wine's own script host, within a
# bound, with the checks of scripts/verdict.vbs or verdict.js put before it.
# The combined script is written into the given folder and runs there;
# what it prints goes to the output file, Wine's messages beside it (.err).
# Usage: run_script <folder> <script> <output file>
run_script() {
  local folder="$1" script="$2" output="$3"
  local name
  name="$(basename "$script")"
  cat "$scripts/verdict.${name##*.}" "$script" >"$folder/$name"
  (cd "$folder" && timeout 120 wine cscript.exe //nologo "$name") >"$output" 2>"$output.err" || true
}

# The Linux process ids of the Windows processes of this prefix whose
# command line holds the given text.
# Usage: prefix_processes <text>
prefix_processes() {
  local pid
  for pid in $(pgrep -f -- "$1"); do
    grep -qzxF "WINEPREFIX=$WINEPREFIX" "/proc/$pid/environ" 2>/dev/null && echo "$pid"
  done
  return 0
}

# Waits up to the given number of seconds until no process of this prefix
# has the given text in its command line; fails the test otherwise.
# Usage: wait_processes_gone <text> <seconds> <what to say>
wait_processes_gone() {
  local tenth
  for ((tenth = 0; tenth < $2 * 10; ++tenth)); do
    [[ -z "$(prefix_processes "$1")" ]] && return 0
    sleep 0.1
  done
  fail "$3"
}

# Runs a scenario of the C test client, local_server_client.exe, and fails
# the test, showing what it printed, unless its verdict is PASS.
# Usage: run_client <folder of the Windows binaries> <scenario>
run_client() {
  local output
  output="$(mktemp "$session/client-$2.XXXX")"
  (cd "$session" && timeout 120 wine "$1/local_server_client.exe" "$2") >"$output" 2>&1 || true
  verdict_of "$output" || fail "local_server_client $2 did not pass; it printed:"$'\n'"$(cat "$output")"
}
