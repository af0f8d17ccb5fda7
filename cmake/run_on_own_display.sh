#!/usr/bin/env bash
# Runs one test on an Xvfb server of its own, so tests that open windows never share focus,
# pointer or screen and CTest may run any number of them at once.
# Usage: run_on_own_display.sh COMMAND [ARGUMENTS...]; exits with the command's status.
# HALVARN_XVFB_ARGUMENTS, when set, gives the server more arguments (split at spaces), as
# "-extension MIT-SHM" for a server that shares no memory with its clients.
set -euo pipefail

work=$(mktemp -d /tmp/halvarn-display.XXXXXX)
xvfb_pid=
test_pid=
cleanup() {
  set +e
  [[ -n "$test_pid" ]] && kill "$test_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# CTest ends a test that runs too long with a signal: the server must go with it.
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# The server reads its cookies once at start and matches them whatever the display number,
# so the cookie is written before the number is known and the clients' entry after.
cookie=$(mcookie)
export XAUTHORITY="$work/Xauthority"
: >"$XAUTHORITY"
xauth -q add :0 . "$cookie"

# -displayfd: the server itself takes the first free display number and writes it once it
# accepts clients, so servers started at the same moment never race for a number.
# -noreset: the server keeps its state when its last client leaves; otherwise a test whose
# only client for a moment is an X tool (xdotool, xprop) would lose the root window's
# properties and the pointer position it had set, and race the reset with its next client.
read -r -a extra_server_arguments <<<"${HALVARN_XVFB_ARGUMENTS:-}"
Xvfb -displayfd 3 -screen 0 1920x1080x24 +extension GLX -nolisten tcp -noreset \
  "${extra_server_arguments[@]}" -auth "$XAUTHORITY" 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!

number=
for _ in $(seq 300); do  # 30 s at most, in steps of 0.1 s
  # read fails until the whole line, newline included, is there.
  IFS= read -r line <"$work/display" && [[ $line =~ ^[0-9]+$ ]] && { number=$line; break; }
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -z "$number" ]]; then
  echo "run_on_own_display: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
xauth -q add ":$number" . "$cookie"
export DISPLAY=":$number"
unset WAYLAND_DISPLAY
# No session bus, the same on every machine. Left unset, libdbus would fork to autolaunch one
# for this display whenever Qt asks for the bus; in the sanitized build the forked child can
# hang on an allocator lock another thread held at the fork, and the saver with it (and the
# child then spins on after the test). A socket that does not exist fails at once instead.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"

# In the background, so a signal from CTest is handled at once rather than after the test.
"$@" &
test_pid=$!
set +e
wait "$test_pid"
status=$?
set -e
test_pid=
exit "$status"
