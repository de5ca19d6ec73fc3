#!/usr/bin/env bash
# Shorthand for scripts/fuzz.sh rtf (see there).
exec "$(dirname "$0")/fuzz.sh" rtf "$@"
