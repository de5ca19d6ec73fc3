#!/usr/bin/env bash
# Writes the RTF files of other programs that the import tests open, from
# the HTML document beside this script: AbiWord's (text, bold, italic,
# sizes, a table with a merged cell, a PNG picture; a table with a cell
# over two rows) and pandoc's.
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
