#!/usr/bin/env bash
# Builds the native loader's fuzz target with clang (build/fuzz, only the
# fuzz targets) and runs it from the seed corpus, bounded in time or in runs.
# Usage: scripts/fuzz-native.sh [seconds]   a campaign (default 60 s) that
#                                             keeps what it finds in build/
#        scripts/fuzz-native.sh --runs N     a repeatable run, as CI does: seed 1,
#                                             N inputs, from the committed seeds only
# Findings land in build/fuzz/findings/; keep each one as a named file in
# files/native/tests/regressions/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=""
seconds=60
if [[ "${1:-}" == "--runs" ]]; then
    runs="${2:?--runs needs a number}"
else
    seconds="${1:-60}"
fi
build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DJW_FUZZ=ON >/dev/null
cmake --build "$build" --target jw_native_load_fuzzer
findings="$build/findings"
mkdir -p "$findings"
fuzzer="$build/files/jw_native_load_fuzzer"
options=(-timeout=20 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$findings/")
if [[ -n "$runs" ]]; then
    # New inputs go to a fresh folder, so every run starts from the same seeds.
    fresh="$(mktemp -d)"
    trap 'rm -rf "$fresh"' EXIT
    "$fuzzer" -seed=1 -runs="$runs" "${options[@]}" "$fresh" "$root/files/native/tests/corpus"
    exit 0
fi
work="$build/corpus"
mkdir -p "$work"
# The new inputs it finds stay in build/; the committed seeds are only read.
"$fuzzer" -max_total_time="$seconds" "${options[@]}" "$work" "$root/files/native/tests/corpus"
