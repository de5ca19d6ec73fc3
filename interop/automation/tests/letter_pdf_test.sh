#!/usr/bin/env bash
# A user's script fills a letter by name and prints it:
# 1. it makes the letter: a click-here field named "customer" in the text
#    and a table (read from RTF) whose cells it names "item" and "price",
#    stepping into the table, which the insert left at the caret, with
#    MoveToGetNext;
# 2. it opens the letter again, fills the field and the cells with one
#    PutFieldText, saves a copy, prints it through PrintDocument on the
#    test printer (a print queue that writes PDF files) and quits at once:
#    the job is not lost to the quit;
# 3. the queue writes the PDF, and the document the job handed to the
#    queue holds the values. (The queue passes the job through PostScript
#    and Ghostscript, whose PDF keeps the glyphs but not their text: the
#    text is read from the job's document as the print server keeps it.)
# Usage: letter_pdf_test.sh JWDW JWDW-CALL ENSURE-PRINTER (under a private
# session bus). Skipped (77) where the test printer cannot be had.
set -euo pipefail
program="$1"
call="$2"
printers="$(bash "$3")" || { echo "letter_pdf_test: no test printer" >&2; exit 77; }
command -v pdftotext >/dev/null || { echo "letter_pdf_test: no pdftotext" >&2; exit 77; }
/usr/bin/python3 -c 'import cups' 2>/dev/null || { echo "letter_pdf_test: no python3-cups" >&2; exit 77; }
work="$(mktemp -d)"
# A program that was told to quit may still be ending and writing there.
trap 'for _ in $(seq 300); do rm -rf "$work" 2> /dev/null && break; sleep 0.1; done' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" PRINTER=JwdwTestPDF
mkdir -p "$XDG_CONFIG_HOME/jwdw"
printf '[User Information String 97]\nFirstStart=1\n' > "$XDG_CONFIG_HOME/jwdw/JWDW.INI"

fail() { echo "letter_pdf_test: $*" >&2; exit 1; }
# A command refused while the program prints (the quit after the print) is
# sent again, as a script does on a busy machine.
run() { "$call" --start "$program" --linger 60000 --retry-busy 300000 < "$1" > "$work/out" 2> "$work/err" || { cat "$work/out" "$work/err" >&2; fail "jwdw-call failed ($1)"; }; }

# A one-row table of two cells, as another program would write it.
printf '{\\rtf1\\trowd\\cellx2000\\cellx5000\\pard\\intbl -\\cell -\\cell\\row\\pard}' > "$work/table.rtf"

# 1. The letter. PutText selects the text it puts: the caret goes after it
# before the field is made.
cat > "$work/make" <<SCRIPT
CMInitDocument
FXPutText(1, , "Dear ")
FXMovePos(1, bottomoffile)
FXCreateField(1, "customer", "the customer's name", "name")
FXMovePos(1, bottomoffile)
FXPutText(1, , ", your order:")
FXMovePos(1, bottomoffile)
FXInsertDocument(1, "$work/table.rtf", "RTF", "bottom")
FXMoveToGetNext(1)
FXSetCellFieldName(1, "item")
FXMovePos(1, endofpara)
FXMoveToGetNext(1)
FXSetCellFieldName(1, "price")
FXSaveDocument(1, , "$work/letter.jwd")
CMQuit
SCRIPT
run "$work/make"
[[ -s "$work/letter.jwd" ]] || { cat "$work/out" >&2; fail "the letter was not saved"; }

# 2. Filled by name, then printed. The letter opens in place of the empty
# start document, keeping its key 1. Names and texts are separated by the
# character 2. The copy's name is the job's title: this run's own.
sep=$'\x02'
title="filled-${work##*.}.jwd"
stamp="$work/stamp"
touch "$stamp"
cat > "$work/fill" <<SCRIPT
CMInitDocument
FXOpenDocument(, "$work/letter.jwd")
FXGetFieldList(1)
FXPutFieldText(1, "customer${sep}item${sep}price", "Kim Minsu${sep}Fountain pen${sep}35,000 won")
FXGetFieldText(1, "price${sep}customer")
FXSaveDocument(1, , "$work/$title")
FXPrintDocument(1)
CMQuit
SCRIPT
run "$work/fill"
mapfile -t lines < <(grep -v '^event ' "$work/out")
expected=("00000000/00000001" "00000000/00000001" "00000000/00000003/customer${sep}item${sep}price" "00000000/00000000"
          "00000000/00000002/35,000 won${sep}Kim Minsu" "00000000/00000000" "00000000/00000000" "00000000/00000000")
[[ "${lines[*]}" == "${expected[*]}" ]] || fail "replies: $(printf '%q ' "${lines[@]}")"
[[ -s "$work/$title" ]] || fail "the filled letter was not saved"

# 3. The queue writes the job as a PDF file named after its title into its
# folder; the print server keeps the document the program handed it.
pdf=""
for _ in $(seq 600); do
    pdf="$(find "$printers" -name "${title}*.pdf" -newer "$stamp" -size +0 2>/dev/null | head -n 1)"
    [[ -n "$pdf" ]] && break
    sleep 0.2
done
[[ -n "$pdf" ]] || fail "the print queue wrote no PDF of the letter"
# The queue names its file after the job's number.
job="${pdf##*job_}"
job="${job%.pdf}"
[[ "$job" =~ ^[0-9]+$ ]] || fail "no job number in the queue's file name: $pdf"
/usr/bin/python3 - "$job" "$work/job.pdf" <<'PY' || fail "the print server holds no document of job $job"
import shutil, sys
import cups
doc = cups.Connection().getDocument("ipp://localhost/printers/JwdwTestPDF", int(sys.argv[1]), 1)
shutil.move(doc["file"], sys.argv[2])
PY
text="$(pdftotext -layout "$work/job.pdf" - 2>/dev/null)"
for value in "Dear Kim Minsu, your order:" "Fountain pen" "35,000 won"; do
    grep -qF "$value" <<<"$text" || fail "the printed letter lacks \"$value\": $text"
done
rm -f "$pdf"
echo "letter_pdf_test: passed"
