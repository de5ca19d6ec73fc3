#!/usr/bin/env bash
# Whatever a client started survives its client: at each place where a
# command of a client waits for the user (a password asked while opening or
# inserting a document, the print dialog it asked for, the question a
# disconnect asks about a changed document), the client leaves, and then the
# user answers. The program goes on: the document opens or is inserted, and
# a new client finds it. The program runs on a real X server so that the
# user can answer (xdotool); it traces the automation's steps so that the
# test waits for each disconnect to have been taken in, never for a time.
# Usage: client_leaves_test.sh JWDW JWDW-CALL (under a private session bus).
# Skipped (77) without Xvfb, openbox or xdotool.
set -euo pipefail
program="$1"
call="$2"
for tool in Xvfb openbox xdotool; do
    command -v "$tool" > /dev/null || { echo "client_leaves_test: no $tool; skipped"; exit 77; }
done
work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "client_leaves_test: $*" >&2
    tail -n 40 "$work/program.err" >&2 || true
    exit 1
}
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" JWDW_TRACE=1
mkdir -p "$XDG_CONFIG_HOME/jwdw"
printf '[User Information String 97]\nFirstStart=1\n' > "$XDG_CONFIG_HOME/jwdw/JWDW.INI"
# The program waits for the user here: nothing may end a box by itself.
unset JWDW_UNANSWERED_LIMIT QT_QPA_PLATFORM

# An X server on a free display, and a window manager.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
pids+=($!)
for _ in $(seq 300); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"
openbox > /dev/null 2>&1 &
pids+=($!)

# Waits (at most a minute) until a line matching the pattern stands in the
# file `count` times or more.
wait_lines() {
    local pattern="$1" count="$2" file="$3"
    for _ in $(seq 600); do
        (( $(grep -c -- "$pattern" "$file" 2> /dev/null || true) >= count )) && return 0
        sleep 0.1
    done
    fail "waited in vain for \"$pattern\" in $file"
}
# Waits for a visible window of that exact name and gives it the keyboard.
window() {
    local id
    id="$(timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)" || fail "no window \"$1\""
    xdotool windowactivate --sync "$id"
}
# A client that sends one command in the background; its pid in $client.
start_client() {
    "$call" "$1" > "$work/client.out" 2>&1 &
    client=$!
}
# The client leaves (killed as a crash would end it); the program has taken
# the disconnect in when it traces it.
ends() { grep -c "automation: conversation .* ended" "$work/program.err" || true; }
leave() {
    local before
    before="$(ends)"
    kill "$client"
    wait "$client" 2> /dev/null || true
    wait_lines "automation: conversation .* ended" $((before + 1)) "$work/program.err"
}
alive() {
    kill -0 "$program_pid" 2> /dev/null || fail "the program died"
    ! grep -q "AddressSanitizer" "$work/program.err" || fail "the program's memory went wrong"
}
ask() { "$call" "$@" 2>> "$work/asks.err"; }

# A plain document and one with a password, made by a run of its own.
"$call" --start "$program" --linger 60000 CMInitDocument "FXSaveDocument(1, , \"$work/plain.jwd\")" \
    'FXPutText(1, , "locked words")' "FXSaveDocument(1, , \"$work/secret.jwd\", , \"pw\")" CMQuit \
    > "$work/make.out" 2>&1 || { cat "$work/make.out" >&2; fail "the documents were not made"; }
[[ -s "$work/secret.jwd" && -s "$work/plain.jwd" ]] || fail "no documents"
cp "$work/secret.jwd" "$work/second.jwd"

# The program, kept running by a client that stays to the end.
"$call" --start "$program" --linger 600000 CMInitDocument 'CMSetStayMode(1)' > "$work/holder.out" \
    2> "$work/program.err" &
pids+=($!)
holder=$!
wait_lines "^00000000/" 2 "$work/holder.out"
# The holder's own child: other tests run the same program at the same time.
program_pid="$(pgrep -P "$holder" -f -- "^$program /DDE" || true)"
[[ -n "$program_pid" ]] || fail "the program did not start"
pids+=("$program_pid")

# 1. OpenDocument waits for the document's password.
start_client "FXOpenDocument(, \"$work/secret.jwd\")"
window "Document Password"
leave
window "Document Password"
xdotool type pw
xdotool key Return
alive
[[ "$(ask 'FXGetFilename()')" == "00000000/$work/secret.jwd" ]] || fail "the document did not open"
[[ "$(ask 'FXGetText(, range, 0, 0, 0, 100)')" == "00000000/locked words" ]] || fail "the opened text"

# 2. InsertDocument waits for the password of the document it inserts.
start_client "FXInsertDocument(, \"$work/second.jwd\", , \"top\")"
window "Document Password"
leave
window "Document Password"
xdotool type pw
xdotool key Return
alive
[[ "$(ask 'FXGetText(, range, 0, 0, 0, 100)')" == "00000000/locked wordslocked words" ]] ||
    fail "the document was not inserted: $(ask 'FXGetText(, range, 0, 0, 0, 100)')"

# 3. The print dialog the client asked for.
before="$(ends)"
start_client "FXPrintDocument(, dlg_print)"
wait "$client"
window "Print"
wait_lines "automation: conversation .* ended" $((before + 1)) "$work/program.err"
xdotool key Escape
alive
[[ "$(ask 'FXGetVersion')" == "00000000/03650202" ]] || fail "the program does not answer after the print dialog"

# 4. A client leaves with a document the user changed: the program asks
# whether to save it; meanwhile another client leaves too, its command
# refused while the question is open. The user answers afterwards (Cancel:
# the document stays).
"$call" --linger 600000 "FXOpenDocument(, \"$work/plain.jwd\")" 'FXPutText(, , "typed")' > "$work/changer.out" 2>&1 &
client=$!
wait_lines "^00000000/" 2 "$work/changer.out"
leave
window "Jwdw"
before="$(ends)"
"$call" --retry-busy 0 "FXOpenDocument(, \"$work/secret.jwd\", , \"readonly\")" > "$work/client.out" 2>&1 &
client=$!
wait "$client" || true
grep -q "^fffffff6/" "$work/client.out" || fail "a command while the question is open: $(cat "$work/client.out")"
wait_lines "automation: conversation .* ended" $((before + 1)) "$work/program.err"
xdotool key Escape
alive
[[ "$(ask 'FXGetText(, range, 0, 0, 0, 100)')" == "00000000/typed" ]] || fail "the changed document did not stay"

alive
echo "client_leaves_test: passed"
