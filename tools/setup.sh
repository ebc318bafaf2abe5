#!/usr/bin/env bash
# Installs the Debian packages the project needs: the union of the lists in
# tools/packages/run/*.txt (building and running the program, the server and
# the Python package) and, unless the first argument is "run",
# tools/packages/test/*.txt (the tests, benchmarks and fuzz targets); one
# package a line, '#' starts a comment. As root it runs apt-get; for anyone
# else it prints the exact command and stops. For the tests it then fetches the
# npm packages of tools/npm into tools/npm/node_modules.
set -euo pipefail
cd "$(dirname "$0")/.."

# Running needs none of the packages' recommendations (NumPy, Eigen, GnuPG and
# more), a third of what a fresh machine would download and unpack first.
profile=${1:-test}
case "$profile" in
  run) lists=(tools/packages/run/*.txt) apt_options=(--no-install-recommends) ;;
  test) lists=(tools/packages/run/*.txt tools/packages/test/*.txt) apt_options=() ;;
  *) echo "usage: tools/setup.sh [run|test]" >&2; exit 2 ;;
esac

mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "${lists[@]}" | grep -v '^$' | sort -u)

# Libraries the project builds itself, for this machine and for the Windows
# cross build, come from Debian's source packages through apt, unpacked into
# tools/debian-sources/<package>. apt needs deb-src entries for that: as root
# they are added beside the system's own deb entries, for the same mirrors
# and suites, before the package lists are read.
deb_src_list=/etc/apt/sources.list.d/xlfill-deb-src.sources
has_deb_src_entries() {
  grep -Eqs '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/*
}
add_deb_src_entries() {
  if [[ $(id -u) -ne 0 ]]; then
    echo "apt has no source package entries; as root, run tools/setup.sh once to add them" >&2
    exit 1
  fi
  sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$deb_src_list.new"
  mv "$deb_src_list.new" "$deb_src_list"
}

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

install_missing() {
  needs_i386=0
  for package in "${missing[@]}"; do [[ "$package" == *:i386 ]] && needs_i386=1; done

  if [[ $(id -u) -ne 0 ]]; then
    echo "These packages are missing; install them as root with:" >&2
    [[ $needs_i386 -eq 1 ]] && echo "  sudo dpkg --add-architecture i386 && sudo apt-get update" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi

  echo "Installing: ${missing[*]}"
  if [[ $needs_i386 -eq 1 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  has_deb_src_entries || add_deb_src_entries
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${apt_options[@]}" "${missing[@]}"
}
[[ ${#missing[@]} -eq 0 ]] || install_missing

fetch_debian_source() {
  local package=$1 folder=tools/debian-sources/$1
  [[ -f $folder/.unpacked ]] && return 0
  if ! apt-get source --print-uris "$package" >/dev/null 2>&1; then
    has_deb_src_entries || add_deb_src_entries
    apt-get update -qq
  fi
  local scratch
  scratch=$(mktemp -d)
  (cd "$scratch" && apt-get source -qq --download-only "$package" && dpkg-source -x ./*.dsc unpacked) >/dev/null
  rm -rf "$folder"
  mkdir -p tools/debian-sources
  mv "$scratch/unpacked" "$folder"
  rm -rf "$scratch"
  touch "$folder/.unpacked"
}
# libxlsxwriter, the .xlsx writer of both servers (spreadsheet/xlsxwriter).
fetch_debian_source libxlsxwriter

[[ "$profile" == run ]] && exit 0

# libzip and libxml2, which unpack and read .xlsx packages in the Windows
# cross build of the server (spreadsheet/libzip, spreadsheet/libxml2); the
# Linux server uses Debian's libzip-dev and libexpat1-dev.
fetch_debian_source libzip
fetch_debian_source libxml2

# npm comes with some builds of nodejs, with Debian's as a package of its own.
if ! command -v npm >/dev/null; then
  missing=(npm)
  install_missing
fi

# SheetJS, one of the readers the tests and benchmarks run, from the npm registry into
# tools/npm/node_modules at the version its lock file pins.
if [[ ! -f tools/npm/node_modules/xlsx/package.json ]]; then
  (cd tools/npm && npm ci --no-audit --no-fund --loglevel=error)
fi
