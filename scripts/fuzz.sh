#!/usr/bin/env bash
# Builds one fuzz target with clang and runs it from its committed seeds,
# bounded in time or in runs. The target is built in the test tree when
# that was built with clang (as test.sh builds it: the fuzz targets link
# against the tests' own libraries), else in build/fuzz, a clang tree of
# the fuzz targets alone.
# Usage: scripts/fuzz.sh TARGET [seconds]   a campaign (default 60 s) that keeps
#                                           what it finds in BUILD/TARGET-corpus
#        scripts/fuzz.sh TARGET --runs N    a repeatable run, as CI does: seed 1,
#                                           N inputs, from the committed seeds only
#        scripts/fuzz.sh --build TARGET...  builds those targets in one step and
#                                           runs nothing
#        scripts/fuzz.sh --ci TARGET:N...   builds them all, then runs each as
#                                           --runs N does, as many at once as
#                                           there are cores (what test.sh does)
# TARGET is native (the native loader), equations (equation scripts), rtf
# (the RTF reader), markup (the SGML parser and the markup reader), templates
# (drawing template files), keymaps (key-map files), macros (the all-slots
# and single-macro files of keyboard macros), automation (command texts of
# the automation interface), html (web pages read into a document),
# worksheets (Lotus worksheets), dbase (dBASE tables), objects (the
# object storage block of documents) or quickfind (the quick-find word
# index). --ci first checks that undefined behaviour stops a run (target
# undefined, cmake/tests/undefined_behaviour_fuzzer.cpp). Findings land in
# BUILD/TARGET-findings/ (BUILD is build/test or build/fuzz); keep each one
# as a named file beside the target's seeds (its regressions folder).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage="usage: fuzz.sh native|equations|rtf|markup|templates|keymaps|macros|automation|html|worksheets|dbase|objects|quickfind [seconds | --runs N] | --build TARGET... | --ci TARGET:N..."
build="$root/build/fuzz"
if grep -qs '^JW_HOLDS_FUZZ_TARGETS:INTERNAL=ON' "$root/build/test/CMakeCache.txt"; then
    build="$root/build/test"
fi

# The binary, seeds and options of a target.
describe() {
    extra=()
    case "$1" in
    native)
        binary=files/jw_native_load_fuzzer
        seeds=("$root/files/native/tests/corpus" "$root/files/native/tests/regressions") ;;
    equations)
        binary=objects/jw_equation_fuzzer
        seeds=("$root/objects/equations/tests/corpus")
        extra=(-max_len=4200) ;;
    rtf)
        binary=files/jw_rtf_read_fuzzer
        seeds=("$root/files/rtf/tests/fixtures" "$root/files/rtf/tests/regressions") ;;
    templates)
        binary=objects/jw_template_fuzzer
        seeds=("$root/objects/tests/templates") ;;
    keymaps)
        binary=commands/jw_key_map_fuzzer
        seeds=("$root/commands/tests/keymaps" "$root/commands/tests/keymap-regressions") ;;
    macros)
        binary=commands/jw_macro_file_fuzzer
        seeds=("$root/commands/tests/macros") ;;
    automation)
        binary=interop/jw_command_text_fuzzer
        seeds=("$root/interop/automation/tests/commands" "$root/interop/automation/tests/command-regressions")
        extra=(-max_len=8400) ;;
    markup)
        binary=files/jw_markup_read_fuzzer
        seeds=("$root/files/markup/tests/fixtures" "$root/files/markup/tests/regressions") ;;
    html)
        binary=files/jw_html_import_fuzzer
        seeds=("$root/files/html/tests/pages")
        # Each page reaches much of the program; the entropic schedule's
        # bookkeeping would cost five times the run.
        extra=(-entropic=0) ;;
    objects)
        binary=objects/jw_storage_block_fuzzer
        seeds=("$root/objects/ole/tests/blocks" "$root/objects/ole/tests/regressions") ;;
    worksheets)
        binary=files/jw_worksheet_fuzzer
        seeds=("$root/files/worksheet/tests/sheets") ;;
    dbase)
        binary=files/jw_dbf_fuzzer
        seeds=("$root/files/worksheet/tests/tables") ;;
    quickfind)
        binary=tools/jw_quick_find_fuzzer
        seeds=("$root/tools/tests/quick_find") ;;
    undefined)
        # Not a reader: the check that undefined behaviour stops a run.
        binary=jw_undefined_behaviour_fuzzer
        seeds=("$root/cmake/tests/undefined_behaviour") ;;
    *)
        echo "fuzz.sh: unknown target '$1'" >&2
        exit 2 ;;
    esac
}

# Builds the binaries of the targets named, and only what they need. The
# tree is configured once; later builds configure again by themselves when
# a CMake file changed. In the test tree they are built already when the
# tests were.
build_targets() {
    local names=()
    for target in "$@"; do
        describe "$target"
        names+=("$(basename "$binary")")
    done
    if [[ ! -f "$build/build.ninja" ]]; then
        # Line tables are all a finding's stack needs, and they build in
        # little more than half the time of full debug information.
        CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
            "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" -DJW_FUZZ=ON >/dev/null
    fi
    cmake --build "$build" --target "${names[@]}"
}

# The build must stop on undefined behaviour whatever UBSAN_OPTIONS says:
# the check's one seed overflows an integer, and its run must fail with the
# sanitizer's report. Answers 1 (and shows the log) when it passed.
check_stops_on_undefined_behaviour() {
    local log="$1/undefined.log"
    describe undefined
    if UBSAN_OPTIONS=halt_on_error=0:print_stacktrace=1 "$build/$binary" "${seeds[0]}/overflow" >"$log" 2>&1; then
        echo "fuzz: undefined behaviour did not stop its run: the fuzz build recovers from it ($log):"
        cat "$log"
        return 1
    fi
    if ! grep -q 'runtime error:' "$log"; then
        echo "fuzz: the undefined-behaviour check failed without the sanitizer's report ($log):"
        cat "$log"
        return 1
    fi
    echo "fuzz: undefined behaviour stops a run"
}

# The repeatable runs side by side: each one's output goes to its own log,
# shown whole when the run fails; the answer is 1 when any failed.
run_all() {
    local names=() counts=() spec
    for spec in "$@"; do
        names+=("${spec%%:*}")
        counts+=("${spec##*:}")
    done
    build_targets undefined "${names[@]}"
    local logs="$build/ci-logs" slots i failed=0
    mkdir -p "$logs"
    check_stops_on_undefined_behaviour "$logs" || failed=1
    slots=$(nproc)
    declare -A pids=()
    for i in "${!names[@]}"; do
        while (( $(jobs -rp | wc -l) >= slots )); do wait -n || true; done
        JW_FUZZ_PREBUILT=1 "$0" "${names[$i]}" --runs "${counts[$i]}" >"$logs/${names[$i]}.log" 2>&1 &
        pids[${names[$i]}]=$!
    done
    for i in "${!names[@]}"; do
        if wait "${pids[${names[$i]}]}"; then
            echo "fuzz ${names[$i]}: ${counts[$i]} runs, nothing found ($(grep -o 'in [0-9]* second(s)' "$logs/${names[$i]}.log" | tail -1))"
        else
            echo "fuzz ${names[$i]}: FAILED; its log ($logs/${names[$i]}.log):"
            cat "$logs/${names[$i]}.log"
            failed=1
        fi
    done
    return "$failed"
}

target="${1:?$usage}"
shift
if [[ "$target" == "--ci" ]]; then
    [[ $# -gt 0 ]] || { echo "$usage" >&2; exit 2; }
    run_all "$@"
    exit $?
fi
if [[ "$target" == "--build" ]]; then
    [[ $# -gt 0 ]] || { echo "$usage" >&2; exit 2; }
    build_targets "$@"
    exit 0
fi
describe "$target"
runs=""
seconds=60
if [[ "${1:-}" == "--runs" ]]; then
    runs="${2:?--runs needs a number}"
else
    seconds="${1:-60}"
fi
# Runs started by --ci find their binary built, and must not build the
# same tree at once.
[[ -n "${JW_FUZZ_PREBUILT:-}" ]] || build_targets "$target"
describe "$target"
findings="$build/$target-findings"
mkdir -p "$findings"
options=(-timeout=20 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$findings/" "${extra[@]}")
if [[ -n "$runs" ]]; then
    # New inputs go to a fresh folder, so every run starts from the same seeds.
    fresh="$(mktemp -d)"
    trap 'rm -rf "$fresh"' EXIT
    "$build/$binary" -seed=1 -runs="$runs" "${options[@]}" "$fresh" "${seeds[@]}"
    exit 0
fi
work="$build/$target-corpus"
mkdir -p "$work"
# The new inputs it finds stay in build/; the committed seeds are only read.
"$build/$binary" -max_total_time="$seconds" "${options[@]}" "$work" "${seeds[@]}"
