# Sourced by the Wine tests: a temporary folder holding a fresh Wine prefix
# and an empty home folder, removed with everything in it when the test ends.
# Nothing of the user's home or of another prefix is read, and a test that
# leaves anything in its home folder fails.
# Needs: tools, the project's tools folder.

session="$(mktemp -d)"
export HOME="$session/home"
end_session() {
  local status=$?
  wineserver -w 2>/dev/null || true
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
