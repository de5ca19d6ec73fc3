#!/usr/bin/env bash
# A script that holds its input open between commands holds nobody:
# 1. jwdw-call, waiting for its next input line, still takes the events of
#    its document and prints them as they come;
# 2. a client that does not read at all (stopped) costs the program
#    nothing: another client's commands, each of which sends the stopped
#    client an event, are answered at once, where each used to wait for the
#    stopped client's time-out (20 s);
# 3. the stopped client, let go again, goes on with its script.
# Usage: client_holds_input_test.sh JWDW JWDW-CALL (under a private
# session bus).
set -euo pipefail
program="$1"
call="$2"
work="$(mktemp -d)"
holder=""
cleanup() {
    [[ -n "$holder" ]] && { kill -CONT "$holder" 2> /dev/null; kill "$holder" 2> /dev/null; } || true
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME/jwdw"
printf '[User Information String 97]\nFirstStart=1\n' > "$XDG_CONFIG_HOME/jwdw/JWDW.INI"
fail() {
    echo "client_holds_input_test: $*" >&2
    cat "$work/holder.out" >&2 || true
    exit 1
}
# Waits (at most a minute) until a line matching the pattern stands in the
# file `count` times or more.
wait_lines() {
    for _ in $(seq 600); do
        (( $(grep -c -- "$1" "$3" 2> /dev/null || true) >= $2 )) && return 0
        sleep 0.1
    done
    fail "waited in vain for \"$1\" in $3"
}

# The holding client: its input a pipe kept open by this script.
mkfifo "$work/input"
exec 3<> "$work/input"
# (Without the script's own end of the pipe, so that closing it ends the input.)
"$call" --start "$program" --linger 600000 < "$work/input" > "$work/holder.out" 2> "$work/holder.err" 3>&- &
holder=$!
echo 'CMInitDocument' >&3
echo "FXSaveDocument(1, , \"$work/held.jwd\")" >&3
wait_lines "^00000000/" 2 "$work/holder.out"

# 1. Saving the holder's document (the other client runs the save command)
# tells the holder: event 10 for key 1, printed while it waits for input.
"$call" 'FXRunJWDCommand(, 87)' 'FXGetVersion' > "$work/other.out" 2>&1 || fail "the other client: $(cat "$work/other.out")"
wait_lines "^event 0000000a/00000000/00000000/00000000/00000001$" 1 "$work/holder.out"

# 2. The holder stops reading altogether.
kill -STOP "$holder"
timeout 15 "$call" 'FXRunJWDCommand(, 87)' 'FXRunJWDCommand(, 87)' 'FXRunJWDCommand(, 87)' 'FXGetVersion' \
    > "$work/other.out" 2>&1 || fail "the program held the other client: $(cat "$work/other.out")"
[[ "$(tail -n 1 "$work/other.out")" == "00000000/03650202" ]] || fail "the other client: $(cat "$work/other.out")"

# 3. Let go, the holder takes what waited for it and goes on.
kill -CONT "$holder"
echo 'FXPutText(1, insert, "after")' >&3
echo 'FXGetText(1, range, 0, 0, 99999, 0)' >&3
wait_lines "^00000000/after$" 1 "$work/holder.out"
(( $(grep -c "^event 0000000a/" "$work/holder.out") >= 2 )) || fail "the events that waited for the holder"
echo 'CMQuit' >&3
exec 3>&-
wait "$holder" || true
holder=""
echo "client_holds_input_test: passed"
