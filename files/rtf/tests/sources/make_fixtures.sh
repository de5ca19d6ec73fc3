#!/usr/bin/env bash
# Writes the RTF files of other programs that the import tests open, from
# the HTML document beside this script: AbiWord's (text, bold, italic,
# sizes, a table with a merged cell, a PNG picture; a table with a cell
# over two rows) and pandoc's; from notes.md pandoc's and (through an
# OpenDocument file) AbiWord's with a footnote, lists, a table and signs;
# from lists.html AbiWord's bullets, numbers and colours.
# Run it again only to refresh them; the tests read the committed files.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/../fixtures"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
cd "$here"
HOME="$home" abiword --to=rtf --to-name="$out/abiword_korean.rtf" korean.html
HOME="$home" abiword --to=rtf --to-name="$out/abiword_rows.rtf" rows.html
pandoc -s -f html -t rtf korean.html -o "$out/pandoc_korean.rtf"
pandoc -s -f markdown -t rtf notes.md -o "$out/pandoc_notes.rtf"
pandoc -f markdown notes.md -o "$home/notes.odt"
HOME="$home" abiword --to=rtf --to-name="$out/abiword_notes.rtf" "$home/notes.odt"
HOME="$home" abiword --to=rtf --to-name="$out/abiword_lists.rtf" lists.html
