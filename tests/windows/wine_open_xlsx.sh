#!/usr/bin/env bash
# The Windows server opens .xlsx files as the Linux one does: scripts/open_xlsx.vbs,
# run by Wine's script host against the server in the given form, saves a
# workbook as .xlsx and opens it again, and opens the damaged packages that
# damaged_packages.py writes, each of which must be refused with 1004.
# Usage: wine_open_xlsx.sh <folder of the Windows binaries> <dll|exe>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
damaged="$(mktemp -d)"
trap 'rm -rf "$damaged"' EXIT
python3 "$here/damaged_packages.py" "$damaged"
# Wine's drive Z: is the root of this machine's files.
export XLFILL_DAMAGED_FOLDER="Z:${damaged//\//\\}"
"$here/wine_scripts.sh" "$1" "$2" "$here/scripts/open_xlsx.vbs"
