#!/usr/bin/env bash
# Builds the workbook readers' fuzz targets with clang into the given folder and runs each in
# turn for a bounded time, starting from its committed seeds (fuzz/seeds/<reader>).
# Usage: tools/fuzz-readers.sh <build folder> [seconds each, default 25] [readers, default: xls xlsx csv]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:?usage: fuzz-readers.sh <build folder> [seconds] [readers]}"
seconds="${2:-25}"
shift $(( $# < 2 ? $# : 2 ))
readers=("${@:-xls xlsx csv}")
read -r -a readers <<<"${readers[*]}"

CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for reader in "${readers[@]}"; do targets+=(--target "${reader}_reader_fuzz"); done
cmake --build "$folder" -j6 "${targets[@]}" >/dev/null

# New inputs go to a corpus in the build folder; the committed seeds are only read.
for reader in "${readers[@]}"; do
  mkdir -p "$folder/corpus-$reader"
  "$folder/${reader}_reader_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$folder/$reader-" -print_final_stats=1 "$folder/corpus-$reader" "$root/fuzz/seeds/$reader"
done
