#!/usr/bin/env bash
# The server registers itself, and takes it back, as Windows servers do: the
# DLL through regsvr32, the executable through /RegServer and /UnregServer.
# Checked key by key in the prefix's registry, and by a script that can no
# longer create the class once both are unregistered. Both modules live in a
# folder with a blank in its name, so the local server's command line must be
# quoted.
# Usage: wine_registration.sh <folder of the Windows binaries>
set -euo pipefail
tools="$(cd "$(dirname "$0")/../../tools" && pwd)"
source "$(dirname "$0")/wine_session.sh"

modules="$session/server folder"
mkdir "$modules" "$session/run"
cp "$1/spreadsheet_server.dll" "$1/spreadsheet_server.exe" "$modules/"
dll="$modules/spreadsheet_server.dll"
exe="$modules/spreadsheet_server.exe"
clsid='{00024500-0000-0000-C000-000000000046}'
windows_modules="$(winepath -w "$modules")"

# Every value under the class's keys, one "key|name|data" line each.
registry() {
  local key
  for key in 'HKCR\Excel.Application' 'HKCR\Excel.Application.8' "HKCR\\CLSID\\$clsid"; do
    wine reg query "$key" /s 2>/dev/null | tr -d '\r' | sed -nE \
      -e 's/^HKEY_CLASSES_ROOT(.*)$/key \1/p' -e 's/^    (.*)    REG_SZ    (.*)$/value \1|\2/p' |
      while read -r kind rest; do
        if [[ "$kind" == key ]]; then current="$rest"; else echo "$current|$rest"; fi
      done
  done
}
expect_registry() {  # what it shows, then the expected lines on standard input
  local expected
  expected="$(cat)"
  diff -u --label expected <(printf "%s\n" "$expected" | sed "/^$/d") --label registered <(registry) >&2 ||
    fail "the registry after $1 is not as expected"
}
script_passes() {
  run_script "$session/run" "$scripts/$1" "$session/$1.out"
  verdict_of "$session/$1.out" || fail "$1 did not pass:"$'\n'"$(cat "$session/$1.out")"
}
class_keys="\\Excel.Application|(Default)|xlfill spreadsheet server
\\Excel.Application\\CLSID|(Default)|$clsid
\\Excel.Application\\CurVer|(Default)|Excel.Application.8
\\Excel.Application.8|(Default)|xlfill spreadsheet server
\\Excel.Application.8\\CLSID|(Default)|$clsid
\\CLSID\\$clsid|(Default)|xlfill spreadsheet server"
inproc_key="\\CLSID\\$clsid\\InprocServer32|(Default)|$windows_modules\\spreadsheet_server.dll
\\CLSID\\$clsid\\InprocServer32|ThreadingModel|Apartment"
local_key="\\CLSID\\$clsid\\LocalServer32|(Default)|\"$windows_modules\\spreadsheet_server.exe\""
names_key="\\CLSID\\$clsid\\ProgID|(Default)|Excel.Application.8
\\CLSID\\$clsid\\VersionIndependentProgID|(Default)|Excel.Application"

expect_registry "nothing was registered" <<<""
script_passes unregistered.vbs

"$tools/wine-register.sh" "$WINEPREFIX" "$dll"
expect_registry "regsvr32" <<<"$class_keys
$inproc_key
$names_key"

"$tools/wine-register.sh" "$WINEPREFIX" "$exe"
expect_registry "/RegServer" <<<"$class_keys
$inproc_key
$local_key
$names_key"

"$tools/wine-register.sh" --unregister "$WINEPREFIX" "$dll"
expect_registry "regsvr32 /u, with the local server still registered" <<<"$class_keys
$local_key
$names_key"

"$tools/wine-register.sh" --unregister "$WINEPREFIX" "$exe"
expect_registry "/UnregServer, the last registration" <<<""
script_passes unregistered.vbs
# Taking back what is not there succeeds.
"$tools/wine-register.sh" --unregister "$WINEPREFIX" "$exe" "$dll"

# A ProgID that another class has taken over since is left to it.
"$tools/wine-register.sh" "$WINEPREFIX" "$exe"
other='{6A1D2F0B-1C3E-4B5A-8D7C-112233445566}'
wine reg add 'HKCR\Excel.Application\CLSID' /ve /d "$other" /f >/dev/null
"$tools/wine-register.sh" --unregister "$WINEPREFIX" "$exe"
expect_registry "/UnregServer with the version-independent ProgID taken over" <<<"\\Excel.Application|(Default)|xlfill spreadsheet server
\\Excel.Application\\CLSID|(Default)|$other
\\Excel.Application\\CurVer|(Default)|Excel.Application.8"
wine reg delete 'HKCR\Excel.Application' /f >/dev/null

# A command line the server does not know.
code=0
wine "$exe" /Register >/dev/null 2>"$session/unknown.err" || code=$?
[[ "$code" == 2 ]] || fail "an unknown switch gave exit code $code, expected 2"
grep -q 'spreadsheet_server: unknown command line' "$session/unknown.err" ||
  fail "an unknown switch was not explained:"$'\n'"$(cat "$session/unknown.err")"
expect_registry "an unknown switch" <<<""
