#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the word processor and starts it.
# Usage: ./run.sh [FILE...]
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/ensure-packages.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target jwdw
exec "$build/shell/jwdw" "$@"
