#!/usr/bin/env bash
# Builds fuzz targets with clang into the given folder and runs each in turn
# for a bounded time, starting from its committed seeds (fuzz/seeds/<target>).
# Usage: tools/fuzz.sh <build folder> <seconds each> <target>...
# Targets: numtext, numberformat (the cells' number format codes), server (bytes on the server's socket), xls, xlsx, csv (the readers),
# xlsxlibxml2 (the .xlsx reader with libxml2 for the XML, as the Windows server has it; the seeds of xlsx).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage="usage: fuzz.sh <build folder> <seconds each> numtext|numberformat|server|xls|xlsx|csv|xlsxlibxml2..."
folder="${1:?$usage}"
seconds="${2:?$usage}"
shift 2
(($# > 0)) || { echo "$usage" >&2; exit 2; }

# Each target's executable, longest input, memory bound (MiB) and seeds.
declare -A executable max_len rss_limit seeds
for target in "$@"; do
  seeds[$target]=$target
  case "$target" in
    numtext) executable[$target]=numtext_fuzz max_len[$target]=12000 rss_limit[$target]=2048 ;;
    numberformat) executable[$target]=number_format_fuzz max_len[$target]=4096 rss_limit[$target]=2048 ;;
    server) executable[$target]=server_socket_fuzz max_len[$target]=65536 rss_limit[$target]=2048 ;;
    xls | xlsx | csv) executable[$target]=${target}_reader_fuzz max_len[$target]=65536 rss_limit[$target]=4096 ;;
    xlsxlibxml2) executable[$target]=xlsx_libxml2_reader_fuzz max_len[$target]=65536 rss_limit[$target]=4096 seeds[$target]=xlsx ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done

CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
built=()
for target in "$@"; do built+=(--target "${executable[$target]}"); done
cmake --build "$folder" -j6 "${built[@]}" >/dev/null

# New inputs go to a corpus in the build folder; the committed seeds are only
# read. The server target becomes nobody when started as root, so its corpus
# and artifacts must be open to it.
for target in "$@"; do
  mkdir -p "$folder/corpus-$target" "$folder/artifacts-$target"
  chmod 0777 "$folder/corpus-$target" "$folder/artifacts-$target"
  "$folder/${executable[$target]}" -max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=10 \
    -rss_limit_mb="${rss_limit[$target]}" -artifact_prefix="$folder/artifacts-$target/" -print_final_stats=1 \
    "$folder/corpus-$target" "$root/fuzz/seeds/${seeds[$target]}"
done
