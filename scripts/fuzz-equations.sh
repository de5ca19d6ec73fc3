#!/usr/bin/env bash
# Shorthand for scripts/fuzz.sh equations (see there).
exec "$(dirname "$0")/fuzz.sh" equations "$@"
