#!/usr/bin/env bash
# Makes a fresh 32-bit Wine prefix in an empty or missing folder and waits
# until Wine has finished setting it up. The prefix is throw-away: Wine's menu
# builder is switched off in it, so neither this nor any later run in it adds
# menu entries or file associations to the user's home folder.
# Usage: tools/wine-prefix.sh <prefix folder>
set -euo pipefail
if [[ $# -ne 1 ]]; then
  echo "usage: $0 <prefix folder>" >&2
  exit 2
fi
if ! command -v wine >/dev/null || ! command -v wineboot >/dev/null; then
  echo "Wine is not installed (Debian packages wine and wine32:i386; tools/setup.sh installs them)." >&2
  exit 1
fi
mkdir -p "$1"
export WINEPREFIX="$(cd "$1" && pwd)"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
wineboot -i
wine reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /d '' /f >/dev/null
wineserver -w
