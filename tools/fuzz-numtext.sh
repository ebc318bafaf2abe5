#!/usr/bin/env bash
# Builds the number text fuzz target with clang into the given folder and
# runs it for a bounded time, starting from the committed seed corpus.
# Usage: tools/fuzz-numtext.sh <build folder> [seconds, default 25]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:?usage: fuzz-numtext.sh <build folder> [seconds]}"
seconds="${2:-25}"

CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$folder" -j"$(nproc)" --target numtext_fuzz >/dev/null

# New inputs go to a corpus in the build folder; the committed seeds are only read.
mkdir -p "$folder/corpus"
exec "$folder/numtext_fuzz" -max_total_time="$seconds" -max_len=12000 -timeout=10 \
  -artifact_prefix="$folder/" -print_final_stats=1 "$folder/corpus" "$root/fuzz/corpus"
