#!/usr/bin/env bash
# Shorthand for scripts/fuzz.sh native (see there).
exec "$(dirname "$0")/fuzz.sh" native "$@"
