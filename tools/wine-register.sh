#!/usr/bin/env bash
# Registers the spreadsheet server's COM DLL in a Wine prefix as
# "Excel.Application.8": the ProgID names the CLSID, and the CLSID names the
# DLL as its in-process server of the apartment threading model.
# Usage: tools/wine-register.sh <prefix folder> <spreadsheet_server.dll>
set -euo pipefail
if [[ $# -ne 2 ]]; then
  echo "usage: $0 <prefix folder> <spreadsheet_server.dll>" >&2
  exit 2
fi
if [[ ! -f "$2" ]]; then
  echo "$0: no such DLL: $2" >&2
  exit 1
fi
export WINEPREFIX="$(cd "$1" && pwd)"
export WINEDEBUG=-all

prog_id='Excel.Application.8'
clsid='{00024500-0000-0000-C000-000000000046}'
dll="$(winepath -w "$(cd "$(dirname "$2")" && pwd)/$(basename "$2")")"

set_value() {  # key, value name ("" for the default value), data
  if [[ -z "$2" ]]; then
    wine reg add "$1" /ve /d "$3" /f >/dev/null
  else
    wine reg add "$1" /v "$2" /d "$3" /f >/dev/null
  fi
}
set_value "HKCR\\$prog_id" "" "Microsoft Excel Application"
set_value "HKCR\\$prog_id\\CLSID" "" "$clsid"
set_value "HKCR\\CLSID\\$clsid" "" "Microsoft Excel Application"
set_value "HKCR\\CLSID\\$clsid\\ProgID" "" "$prog_id"
set_value "HKCR\\CLSID\\$clsid\\InprocServer32" "" "$dll"
set_value "HKCR\\CLSID\\$clsid\\InprocServer32" ThreadingModel Apartment
wineserver -w
