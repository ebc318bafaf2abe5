#!/usr/bin/env bash
# Builds the server socket fuzz target with clang into the given folder and
# runs it for a bounded time, starting from the committed seed corpus.
# Usage: tools/fuzz-server.sh <build folder> [seconds, default 25]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:?usage: fuzz-server.sh <build folder> [seconds]}"
seconds="${2:-25}"

CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$folder" -j"$(nproc)" --target server_socket_fuzz >/dev/null

# New inputs go to a corpus in the build folder; the committed seeds are only
# read. The target becomes nobody when started as root, so both corpora and
# the artifacts must be open to it.
mkdir -p "$folder/server-corpus" "$folder/server-artifacts"
chmod 0777 "$folder/server-corpus" "$folder/server-artifacts"
exec "$folder/server_socket_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$folder/server-artifacts/" -print_final_stats=1 "$folder/server-corpus" "$root/fuzz/server-corpus"
