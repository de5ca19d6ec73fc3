#!/usr/bin/env bash
# Builds the native loader's fuzz target with clang (build/fuzz, only the
# fuzz targets) and runs it from the seed corpus for a bounded time.
# Usage: scripts/fuzz-native.sh [seconds]   (default 60)
# Findings land in build/fuzz/findings/; keep each one as a named file in
# files/native/tests/regressions/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DJW_FUZZ=ON >/dev/null
cmake --build "$build" --target jw_native_load_fuzzer
work="$build/corpus"
findings="$build/findings"
mkdir -p "$work" "$findings"
# The new inputs it finds stay in build/; the committed seeds are only read.
"$build/files/jw_native_load_fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$root/files/native/tests/corpus"
