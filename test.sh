#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test through ctest.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/ensure-packages.sh"
build="$root/build/test"
# clang builds the tree (a first configure takes the compiler; a tree built
# before keeps its own), and with clang the same build makes the fuzz
# targets below: the word processor is compiled once for both.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DJW_SANITIZE=ON -DJW_WERROR=ON >/dev/null
cmake --build "$build"
# The print tests' printer: the print server and a queue that writes PDF
# files (started and added here on a fresh machine, where tests run as root).
"$root/scripts/ensure-test-printer.sh" >/dev/null || echo "test.sh: the print tests will find no printer" >&2
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# A test that waits for what never comes fails at its time limit (ten
# minutes unless it sets its own; a test program's cases together have
# fifteen) instead of holding up the run.
# Two slots a core: a busy test program takes two, a desktop test, which
# waits on its X server about half the time, one (cmake/jw.cmake).
ctest --test-dir "$build" --output-on-failure -j"$((2 * $(nproc)))" --timeout 600
# The fuzz targets after the tests (built with them, or else together in
# a tree of their own), each run from its committed seeds with a fixed
# seed and count, so that every run tries the same inputs; the runs go side
# by side, one per core, the longest first so that the cores end together.
"$root/scripts/fuzz.sh" --ci native:12000 rtf:20000 markup:5000 equations:20000 worksheets:300000 \
    html:5000 objects:3000 dbase:300000 automation:20000 quickfind:20000 macros:20000 templates:20000 \
    keymaps:20000
