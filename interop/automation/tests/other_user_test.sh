#!/usr/bin/env bash
# A process of another user may not drive the program: on a private bus
# that lets every user in, a connect from user "nobody" is refused, while
# the same connect from the program's own user opens a conversation.
# Needs root (to run a process as another user); skipped otherwise.
# Usage: other_user_test.sh JWDW JWDW-CALL
set -euo pipefail
program="$1"
call="$2"
if [[ "$(id -u)" != 0 ]] || ! command -v setpriv > /dev/null; then
    echo "other_user_test: needs root and setpriv; skipped"
    exit 77
fi
work="$(mktemp -d)"
chmod 755 "$work"
bus_pid=""
program_pid=""
cleanup() {
    [[ -n "$program_pid" ]] && kill "$program_pid" 2> /dev/null || true
    [[ -n "$bus_pid" ]] && kill "$bus_pid" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "other_user_test: $*" >&2; exit 1; }

# A session bus that does not itself keep other users out, so that the
# program's own check is what refuses them.
mkdir -m 777 "$work/socket"
cat > "$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/socket/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/bus.conf" --nofork --print-pid > "$work/bus.pid" &
bus_pid=$!
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/socket/bus"
for _ in $(seq 600); do [[ -S "$work/socket/bus" ]] && break; sleep 0.1; done
[[ -S "$work/socket/bus" ]] || fail "the private bus did not start"

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME/jwdw"
printf '[User Information String 97]\nFirstStart=1\n' > "$XDG_CONFIG_HOME/jwdw/JWDW.INI"
"$program" /DDE > "$work/program.out" 2>&1 &
program_pid=$!

connect() {  # connect [setpriv options...]: the reply of a Connect call
    "$@" dbus-send --session --print-reply --reply-timeout=20000 --dest=org.jwdw.Jwdw \
        /org/jwdw/Jwdw/Automation org.jwdw.Jwdw.Automation.Connect string:JWD/WIN string:JWD/WIN 2>&1
}
# Wait until the program serves its automation object.
for _ in $(seq 1200); do
    if out="$(connect)" && [[ "$out" == *uint64* ]]; then break; fi
    kill -0 "$program_pid" 2> /dev/null || { cat "$work/program.out" >&2; fail "the program ended"; }
    sleep 0.1
done
[[ "${out:-}" == *uint64* ]] || fail "the program's own user could not connect: ${out:-}"

nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
if refused="$(connect "${nobody[@]}")"; then fail "another user's connect was accepted: $refused"; fi
[[ "$refused" == *"another user"* ]] || fail "another user's connect failed for a different reason: $refused"

# The program's own user still drives it.
"$call" --wait 20000 CMQuit > "$work/quit.out" 2>&1 || { cat "$work/quit.out" >&2; fail "quit"; }
for _ in $(seq 600); do kill -0 "$program_pid" 2> /dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2> /dev/null && fail "the program did not quit"
program_pid=""
echo "other_user_test: passed"
