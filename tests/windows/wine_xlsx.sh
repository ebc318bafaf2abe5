#!/usr/bin/env bash
# The Windows server saves .xlsx files as the Linux one does: a script run by
# Wine's script host saves a workbook through the server in the given form,
# and SheetJS reads each file back, every cell bit for bit.
# Usage: wine_xlsx.sh <folder of the Windows binaries> <dll|exe>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
saved="$(mktemp -d)"
trap 'rm -rf "$saved"' EXIT
# Wine's drive Z: is the root of this machine's files.
export XLFILL_SAVE_FOLDER="Z:${saved//\//\\}"
"$here/wine_scripts.sh" "$1" "$2" "$here/scripts/save_xlsx.js"

# Sheet1 of three, as read_xls.js shows it: 0.1 + 0.2, 1/3, "Grüße €", True.
expected="sheet 0 530068006500650074003100
cell 0 0 0 number 3fd3333333333334
cell 0 0 1 number 3fd5555555555555
cell 0 1 0 text 47007200fc00df0065002000ac20
cell 0 1 1 boolean 1
sheet 1 530068006500650074003200
sheet 2 530068006500650074003300"
for file in ByExtension.xlsx ByFormat.xlsx; do
  [[ -f "$saved/$file" ]] || { echo "the script left no $file" >&2; exit 1; }
  dump="$(NODE_PATH="$root/tools/npm/node_modules" node "$root/tests/xls/readers/read_xls.js" "$saved/$file")"
  if [[ "$dump" != "$expected" ]]; then
    printf 'SheetJS reads %s as:\n%s\nexpected:\n%s\n' "$file" "$dump" "$expected" >&2
    exit 1
  fi
done
echo "both .xlsx files read back"
