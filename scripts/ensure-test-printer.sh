#!/usr/bin/env bash
# Makes sure the print tests have their printer: the print server running
# and a queue "JwdwTestPDF" that writes each job as a PDF file into one
# folder (printed on standard output). Quick when all is there already;
# needs root to start the server or add the queue on a fresh machine.
# Exits 0 with the folder, or 1 with the reason on standard error.
set -uo pipefail
queue=JwdwTestPDF
out=/var/tmp/jwdw-test-printer
conf=/etc/cups/cups-pdf-jwdwtest.conf
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

running() { lpstat -r 2>/dev/null | grep -q "is running"; }

if ! running; then
  command -v cupsd >/dev/null || { echo "the print server (cups) is not installed" >&2; exit 1; }
  [[ "$(id -u)" -eq 0 ]] || { echo "the print server is not running; start it as root" >&2; exit 1; }
  mkdir -p /run/cups
  cupsd
  for _ in $(seq 100); do running && break; sleep 0.1; done
  running || { echo "the print server did not start" >&2; exit 1; }
fi

if ! lpstat -p "$queue" >/dev/null 2>&1 || [[ ! -f "$conf" ]]; then
  [[ "$(id -u)" -eq 0 ]] || { echo "queue $queue is missing; add it as root" >&2; exit 1; }
  [[ -f "$ppd" ]] || { echo "the PDF printer driver (printer-driver-cups-pdf) is missing" >&2; exit 1; }
  mkdir -p "$out"
  chmod 1777 "$out"
  printf 'Out %s\nAnonDirName %s\nLabel 0\nUserUMask 0000\n' "$out" "$out" > "$conf"
  lpadmin -p "$queue" -E -v cups-pdf:/jwdwtest -P "$ppd" 2>/dev/null ||
    { echo "queue $queue could not be added" >&2; exit 1; }
fi
mkdir -p "$out"
echo "$out"
