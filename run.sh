#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the word processor and starts it.
# Usage: ./run.sh [FILE...]
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/ensure-packages.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target jwdw
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run.sh: no display: the word processor needs a graphical desktop (X11 or XWayland)." >&2
  echo "run.sh: the program is built at $build/shell/jwdw" >&2
  exit 2
fi
exec "$build/shell/jwdw" "$@"
