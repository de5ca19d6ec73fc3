#!/usr/bin/env bash
# What scripts lean on, as jwdw-call runs them:
# 1. the form-filling script of docs/AUTOMATION.md runs as it is written
#    there, on a configuration never used before (no first-start notice
#    holds it), and gives the letter the document says;
# 2. a range that runs past the text selects up to its end (a delete then
#    deletes it), a negative place is refused; texts put with "insert"
#    stand in their order; a UTF-8 text file opens and is inserted without
#    the text-code dialog; MovePos with a word that is no target goes to
#    the start of the text.
# Usage: script_semantics_test.sh JWDW JWDW-CALL SOURCE-DIR (under a
# private session bus).
set -euo pipefail
program="$1"
call="$2"
source_dir="$3"
work="$(mktemp -d)"
# A program that was told to quit may still be ending and writing there.
trap 'for _ in $(seq 300); do rm -rf "$work" 2> /dev/null && break; sleep 0.1; done' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
fail() { echo "script_semantics_test: $*" >&2; exit 1; }

# 1. The documented script, word for word, with the program and jwdw-call
# found on PATH.
mkdir -p "$work/bin"
ln -s "$program" "$work/bin/jwdw"
ln -s "$call" "$work/bin/jwdw-call"
sed -n '/^## Filling a form/,/^## /p' "$source_dir/docs/AUTOMATION.md" |
    sed -n '/^    jwdw-call --start jwdw <<END$/,/^    END$/p' | sed 's/^    //' > "$work/form.sh"
[[ "$(wc -l < "$work/form.sh")" -gt 3 ]] || fail "no form-filling script in docs/AUTOMATION.md"
PATH="$work/bin:$PATH" bash "$work/form.sh" > "$work/form.out" 2> "$work/form.err" ||
    { cat "$work/form.out" "$work/form.err" >&2; fail "the documented script failed"; }
grep -qx "00000000/Dear Kim Minsu, your order has been sent." "$work/form.out" ||
    { cat "$work/form.out" >&2; fail "the documented script's letter"; }
[[ -s "$HOME/form.jwd" && -s "$HOME/letter-kim.jwd" ]] || fail "the form and the letter were not saved"
# The form keeps its field unfilled (its own "Type here"); the letter has
# the name.
"$call" --start "$program" --linger 60000 > "$work/check.out" 2> "$work/check.err" <<SCRIPT || { cat "$work/check.out" "$work/check.err" >&2; fail "reading them back"; }
CMInitDocument
FXOpenDocument(, "$HOME/form.jwd", , "readonly")
FXGetFieldText(1, "name")
FXOpenDocument(, "$HOME/letter-kim.jwd", , "readonly")
FXGetFieldText(2, "name")
CMQuit
SCRIPT
mapfile -t replies < <(grep -v '^event ' "$work/check.out")
expected=("00000000/00000001" "00000000/00000001" "00000000/00000001/Type here" "00000000/00000002"
          "00000000/00000001/Kim Minsu" "00000000/00000000")
[[ "${replies[*]}" == "${expected[*]}" ]] || fail "the form and the letter: $(printf '%q ' "${replies[@]}")"

# 2. Ranges, the order of texts put, text files, MovePos.
printf 'first 한글 line\nsecond line\n' > "$work/utf8.txt"
"$call" --start "$program" --linger 60000 > "$work/out" 2> "$work/err" <<SCRIPT || true
CMInitDocument
FXPutText(1, insert, "one")
FXPutText(1, insert, " two")
FXPutText(1, insert, " three")
FXGetText(1, range, 0, 0, 99999, 0)
FXSelectText(1, range, 0, 4, 10, 1000)
FXDeleteSelection(1)
FXGetText(1, range, 0, 0, 0, 1000)
FXSelectText(1, range, 0, -1, 0, 2)
FXOpenDocument(, "$work/utf8.txt")
FXGetText(2, range, 0, 0, 99999, 0)
FXInsertDocument(2, "$work/utf8.txt", "ASC", "top")
FXGetText(2, range, 0, 0, 1, 1000)
FXMovePos(2, nowhere)
FXGetText(2)
CMQuit
SCRIPT
mapfile -t replies < <(grep -v '^event ' "$work/out")
# Paragraphs of a text reply are separated by CR LF (one reply per line
# of the output here).
cr=$'\r'
expected=("00000000/00000001" "00000000/00000000" "00000000/00000000" "00000000/00000000"
          "00000000/one two three" "00000000/00000000" "00000000/00000000" "00000000/one "
          "fffffff9/00000000" "00000000/00000002" "00000000/first 한글 line$cr"
          "second line" "00000000/00000000" "00000000/first 한글 line$cr"
          "second line" "00000000/00000000" "00000000/first 한글 line" "00000000/00000000")
[[ "${replies[*]}" == "${expected[*]}" ]] || fail "replies: $(printf '%q ' "${replies[@]}")"
echo "script_semantics_test: passed"
