#!/usr/bin/env bash
# Builds the equation fuzz target with clang (build/fuzz, only the fuzz
# targets) and runs it from the seed corpus for a bounded time.
# Usage: scripts/fuzz-equations.sh [seconds]   (default 60)
# Findings land in build/fuzz/eqn-findings/; keep each one as a named file
# in objects/equations/tests/corpus/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DJW_FUZZ=ON >/dev/null
cmake --build "$build" --target jw_equation_fuzzer
work="$build/eqn-corpus"
findings="$build/eqn-findings"
mkdir -p "$work" "$findings"
# The new inputs it finds stay in build/; the committed seeds are only read.
"$build/objects/jw_equation_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -max_len=4200 -print_final_stats=1 -artifact_prefix="$findings/" "$work" \
    "$root/objects/equations/tests/corpus"
