#!/usr/bin/env bash
# Registers the spreadsheet server in a Wine prefix the way Windows servers
# register: the DLL through regsvr32 (its DllRegisterServer), the executable
# through its own /RegServer. Either names the class under
# "Excel.Application.8" and "Excel.Application"; with --unregister each takes
# its registration back (regsvr32 /u, /UnregServer), and the class goes with
# the last one.
# Usage: tools/wine-register.sh [--unregister] <prefix folder> <spreadsheet_server.dll|.exe>...
set -euo pipefail
unregister=false
if [[ "${1:-}" == --unregister ]]; then
  unregister=true
  shift
fi
if [[ $# -lt 2 ]]; then
  echo "usage: $0 [--unregister] <prefix folder> <spreadsheet_server.dll|.exe>..." >&2
  exit 2
fi
export WINEPREFIX="$(cd "$1" && pwd)"
export WINEDEBUG="${WINEDEBUG:--all}"
shift

for server in "$@"; do
  if [[ ! -f "$server" ]]; then
    echo "$0: no such server: $server" >&2
    exit 1
  fi
  case "$server" in
    *.dll) if $unregister; then command=(wine regsvr32 /s /u "$server"); else command=(wine regsvr32 /s "$server"); fi ;;
    *.exe) if $unregister; then command=(wine "$server" /UnregServer); else command=(wine "$server" /RegServer); fi ;;
    *)
      echo "$0: not a server DLL or executable: $server" >&2
      exit 2
      ;;
  esac
  code=0
  "${command[@]}" || code=$?
  if [[ "$code" != 0 ]]; then
    echo "$0: ${command[*]} failed with exit code $code" >&2
    exit 1
  fi
done
