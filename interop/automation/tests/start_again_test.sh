#!/usr/bin/env bash
# A script started soon after another one's program: that program may still
# be there when jwdw-call --start connects (kept by a client that stays
# after Quit, or still ending), and then the program that answers was not
# started for this client. InitDocument says it has no document for it
# (-1 with -8) and never answers 0 with error 0, which a script took for a
# key before every later command failed; the script of docs/AUTOMATION.md
# for this case, run as written there, opens and reads its own document.
# Then start, quit and start again at once, ten times: InitDocument
# answers a key that works, or an error.
# Usage: start_again_test.sh JWDW JWDW-CALL SOURCE-DIR (under a private
# session bus).
set -euo pipefail
program="$1"
call="$2"
source_dir="$3"
work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    # The last program may still be ending and writing its settings there.
    for _ in $(seq 300); do rm -rf "$work" 2> /dev/null && break; sleep 0.1; done
}
trap cleanup EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
fail() { echo "start_again_test: $*" >&2; exit 1; }
replies() { grep -v '^event ' "$1" || true; }

# 1. A program kept after Quit by the client that started it.
"$call" --start "$program" --linger 600000 CMInitDocument 'CMSetStayMode(1)' CMQuit \
    > "$work/holder.out" 2> "$work/holder.err" &
holder=$!
pids+=("$holder")
for _ in $(seq 600); do
    (( $(replies "$work/holder.out" | wc -l) >= 3 )) && break
    kill -0 "$holder" 2> /dev/null || break
    sleep 0.1
done
[[ "$(replies "$work/holder.out" | tr '\n' ' ')" == "00000000/00000001 00000000/00000000 00000000/00000000 " ]] ||
    fail "the first program did not start and quit: $(cat "$work/holder.out" "$work/holder.err")"
mkdir -p "$work/bin"
ln -s "$program" "$work/bin/jwdw"
ln -s "$call" "$work/bin/jwdw-call"
sed -n '/^Only one program runs for a user/,/^A program that is ending/p' "$source_dir/docs/AUTOMATION.md" |
    sed -n '/^    jwdw-call --start jwdw <<END$/,/^    END$/p' | sed 's/^    //' > "$work/second.sh"
[[ "$(wc -l < "$work/second.sh")" -gt 3 ]] || fail "no script for a running program in docs/AUTOMATION.md"
printf 'Dear Kim Minsu\n' > "$HOME/letter.txt"
PATH="$work/bin:$PATH" bash "$work/second.sh" > "$work/second.out" 2> "$work/second.err" || true
mapfile -t second < <(replies "$work/second.out")
[[ "${second[0]:-}" == "fffffff8/ffffffff" ]] ||
    fail "InitDocument of a program not started for the client: $(cat "$work/second.out" "$work/second.err")"
[[ "${second[1]:-}" == 00000000/* && "${second[1]}" != "00000000/00000000" &&
    "${second[2]:-}" == "00000000/Dear Kim Minsu" ]] ||
    fail "the documented script did not open and read its letter: $(cat "$work/second.out" "$work/second.err")"
kill "$holder"
wait "$holder" 2> /dev/null || true

# 2. Start, quit, start again at once.
for round in $(seq 10); do
    "$call" --start "$program" --retry-busy 0 CMInitDocument 'FXPutText(1, insert, "x")' \
        'FXGetText(1, range, 0, 0, 0, 10)' CMQuit > "$work/round.out" 2> "$work/round.err" || true
    mapfile -t got < <(replies "$work/round.out")
    case "${got[0]:-}" in
        00000000/00000000) fail "round $round: InitDocument answered 0 as a key: ${got[*]}" ;;
        00000000/*)
            [[ "${got[2]:-}" == "00000000/x" ]] || fail "round $round: the key did not work: ${got[*]}" ;;
        ffffff*) ;;  # the program was not started for this client, and said so
        *) fail "round $round: no answer: $(cat "$work/round.out" "$work/round.err")" ;;
    esac
done
echo "start_again_test: passed"
