#!/usr/bin/env bash
# A script's program started while a killed run's autosaved copy waits:
# the copy is the user's, not the script's. InitDocument answers the key
# of a new empty document (it answered -1, the recovery's notice taken for
# an error of the opening, and the recovered document became the client's),
# the script's quit discards nothing of the copy, and the user's next start
# recovers it.
# Usage: recovered_start_test.sh JWDW JWDW-CALL (under a private session
# bus).
set -euo pipefail
program="$1"
call="$2"
work="$(mktemp -d)"
# A program that was told to quit may still be ending and writing there.
trap 'for _ in $(seq 300); do rm -rf "$work" 2> /dev/null && break; sleep 0.1; done' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_STATE_HOME="$work/home/.local/state"
mkdir -p "$XDG_CONFIG_HOME/jwdw"
printf '[User Information String 97]\nFirstStart=1\n' > "$XDG_CONFIG_HOME/jwdw/JWDW.INI"
fail() { echo "recovered_start_test: $*" >&2; exit 1; }
replies() { grep -v '^event ' "$1" || true; }
run() { "$call" --start "$program" --linger 60000 --retry-busy 300000 "$@" > "$work/out" 2> "$work/err" ||
    { cat "$work/out" >&2; grep -v "plugin does not support" "$work/err" >&2; fail "jwdw-call failed ($*)"; }; }

# The work of a run that was killed: a document saved by a script, put
# where the autosaved copies wait.
run CMInitDocument 'FXPutText(1, , "Work of the killed run")' "FXSaveDocument(1, , \"$work/work.jwd\")" \
    'CMQuit(discard)'
[[ -s "$work/work.jwd" ]] || fail "the work was not saved: $(cat "$work/out" "$work/err")"
autosave="$XDG_STATE_HOME/jwdw/autosave"
mkdir -p "$autosave"
copy="$autosave/noname01-0123456789abcdef.ASV"
cp "$work/work.jwd" "$copy"
printf 'jwasv 1\ndocument=noname01.jwd\n' > "$copy.info"

run CMInitDocument 'FXGetText(1, range, 0, 0, 99999, 0)' 'CMQuit(discard)'
mapfile -t answers < <(replies "$work/out")
[[ "${answers[0]:-}" == "00000000/00000001" ]] ||
    fail "InitDocument after a killed run: $(cat "$work/out" "$work/err")"
[[ "${answers[1]:-}" == "00000000/" ]] ||
    fail "the client's document is not its own empty one: $(cat "$work/out" "$work/err")"
[[ -s "$copy" ]] || fail "the script's quit took the killed run's copy"
exit 0
