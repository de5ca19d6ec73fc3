#!/usr/bin/env bash
# A user's script drives the program with jwdw-call: it starts the program
# in automation mode, writes a letter, then opens it, reads its text, puts
# text at the caret, saves it under a new name, closes it and quits; the
# events arrive in order. A third run reads the saved copy back.
#
# The program starts with an empty document, which InitDocument gives the
# client as key 1; the script writes notes into it, so that the letter
# opens in a window of its own, key 2. The client hears nothing of what it
# asked for itself (the letter's close); quitting closes the notes, and the
# client hears of that: event 2, then its key again in event 4.
# Usage: script_test.sh JWDW JWDW-CALL (under a private session bus).
set -euo pipefail
program="$1"
call="$2"
work="$(mktemp -d)"
# A program that was told to quit may still be ending and writing there.
trap 'for _ in $(seq 300); do rm -rf "$work" 2> /dev/null && break; sleep 0.1; done' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME/jwdw"
# No first-start notice: nobody is there to answer it.
printf '[User Information String 97]\nFirstStart=1\n' > "$XDG_CONFIG_HOME/jwdw/JWDW.INI"

fail() { echo "script_test: $*" >&2; exit 1; }

# Each run: the replies and events, one a line.
run() { "$call" --start "$program" --linger 60000 > "$work/out" 2> "$work/err" || { cat "$work/out" "$work/err" >&2; fail "jwdw-call failed"; }; }

# 1. Write the letter into the document the program makes at its start.
run <<SCRIPT
CMInitDocument
FXPutText(1, , "Dear reader")
FXSaveDocument(1, , "$work/letter.jwd")
CMQuit
SCRIPT
[[ -s "$work/letter.jwd" ]] || fail "the letter was not saved"

# 2. The user's script proper.
run <<SCRIPT
CMInitDocument
FXPutText(1, , "Notes")
FXOpenDocument(, "$work/letter.jwd")
FXGetText(2, range, 0, 0, 99999, 0)
FXPutText(2, , "한글 ")
FXSaveDocument(2, , "$work/copy.jwd")
CMCloseDocument(2)
CMQuit
SCRIPT
mapfile -t lines < "$work/out"
replies=()
events=()
for line in "${lines[@]}"; do
    if [[ "$line" == event\ * ]]; then
        # Activations may come at any time; the others in their order.
        [[ "$line" == "event 0000000e/"* ]] || events+=("${line#event }")
    else
        replies+=("$line")
    fi
done
expected=("00000000/00000001" "00000000/00000000" "00000000/00000002" "00000000/Dear reader"
          "00000000/00000000" "00000000/00000000" "00000000/00000000" "00000000/00000000")
[[ "${replies[*]}" == "${expected[*]}" ]] || fail "replies: ${replies[*]}"
expectedEvents=("00000002/00000000/00000000/00000000/00000001" "00000004/00000000/00000000/00000000/00000001")
[[ "${events[*]}" == "${expectedEvents[*]}" ]] || fail "events: ${events[*]}"
[[ -s "$work/copy.jwd" ]] || fail "the copy was not saved"

# 3. The copy holds the text put at the caret, which reading the letter's
# text left at its end.
run <<SCRIPT
CMInitDocument
FXOpenDocument(, "$work/copy.jwd", , "readonly")
FXGetText(1, range, 0, 0, 0, 100)
CMQuit
SCRIPT
grep -qx "00000000/Dear reader한글 " "$work/out" || { cat "$work/out" >&2; fail "the copy's text"; }
echo "script_test: passed"
