#!/usr/bin/env bash
# The real XScreenSaver daemon runs the installed Halvarn: with a programs list of Halvarn
# alone, with options, `xscreensaver-command -activate` starts one on the daemon's window of
# each of two screens with those options, where each draws sky and cloud; `-cycle` stops them
# and starts new ones, and the daemon logs the stop as a normal exit; `-deactivate` ends them.
# XScreenSaver runs savers only for an unprivileged user, so as root this creates one for the
# test (and removes it again), with its own Xvfb.
# Usage: xscreensaver_daemon_test.sh CMAKE BUILD_DIR HOST_PROBE
set -euo pipefail
cmake_command=$1 build=$2 probe=$3

work=$(mktemp -d /tmp/halvarn-xscreensaver.XXXXXX)
chmod 755 "$work"
home="$work/home"
mkdir "$home"
prefix="$work/prefix"
saver="$prefix/libexec/xscreensaver/halvarn"
user=$(id -un)
created_user=false
display=
xvfb_pid=
saver_pids=()

# The sanitized build's options (and its preloaded driver) reach the saver through env -i.
# No session bus, as for the tests on a display of their own (run_on_own_display.sh says why).
source "$(dirname "${BASH_SOURCE[0]}")/../../lib/sanitizer_environment.sh"
as_user() {
  local run=()
  [[ $(id -u) -eq 0 ]] && run=(runuser -u "$user" --)
  "${run[@]}" env -i HOME="$home" DISPLAY="$display" XAUTHORITY="$home/.Xauthority" PATH=/usr/bin:/bin \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus" LIBGL_ALWAYS_SOFTWARE=1 "${sanitizer[@]}" "$@"
}

cleanup() {
  set +e
  [[ -n "$display" ]] && as_user xscreensaver-command -exit >/dev/null 2>&1
  [[ -s "$home/daemon.pid" ]] && kill "$(cat "$home/daemon.pid")" 2>/dev/null
  for pid in "${saver_pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  $created_user && userdel "$user"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "FAILED at line $LINENO: $BASH_COMMAND"' ERR

source "$(dirname "${BASH_SOURCE[0]}")/../../lib/wait_for.sh"

# The component's manifest, not the user's install_manifest.txt.
"$cmake_command" --install "$build" --prefix "$prefix" --component halvarn >/dev/null

if [[ $(id -u) -eq 0 ]]; then
  # A user of this run's own: one shared between runs is removed by whichever ends first.
  user=halvarn-xss-$$
  useradd --system --no-create-home --home-dir "$home" --shell /usr/sbin/nologin "$user"
  created_user=true
fi

for number in $(seq 60 99); do
  [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]] || { display=":$number"; break; }
done
[[ -n "$display" ]] || { echo "no free display number"; exit 1; }
: >"$home/.Xauthority"
xauth -q -f "$home/.Xauthority" add "$display" . "$(mcookie)"
# -noreset: without it the server resets when the xdpyinfo probe below leaves, and a daemon
# connecting in that moment can wait forever for its first replies.
Xvfb "$display" -screen 0 800x600x24 -screen 1 640x480x24 +extension GLX -noreset -nolisten tcp -auth "$home/.Xauthority" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display" XAUTHORITY="$home/.Xauthority"
wait_for 10 xdpyinfo >/dev/null 2>&1 || { cat "$work/xvfb.log"; exit 1; }

# Low cloudiness: with a random start and thick cloud a frame can be grey enough that the
# sky check below, which wants blue well above red, fails on a frame that is drawn.
cat >"$home/.xscreensaver" <<CONFIG
mode:		one
selected:	0
timeout:	0:30:00
cycle:		0:00:00
lock:		False
splash:		False
fade:		False
unfade:		False
dpmsEnabled:	False
programs:	GL: $saver --root --cloudiness low --movement-rate 70 --random-start --fps \n\

CONFIG
chown -R "$user" "$home"

as_user sh -c 'echo $$ >"$0"; exec xscreensaver --no-splash --log "$1"' "$home/daemon.pid" "$home/xscreensaver.log" &
daemon_ready() { as_user xscreensaver-command -time >/dev/null 2>&1; }
wait_for 20 daemon_ready || { echo "the daemon did not start"; cat "$home/xscreensaver.log"; ps -o pid,stat,wchan:24,args --forest -u "$user"; exit 1; }

as_user xscreensaver-command -activate
# By this run's own path: the user's id is reused by the next run's user, and a saver of an
# earlier run may linger as a zombie (named halvarn, with no command line) where nothing reaps it.
find_savers() { mapfile -t saver_pids < <(pgrep -u "$user" -f "^$saver "); ((${#saver_pids[@]} == 2)); }
wait_for 30 find_savers || { echo "not two halvarn after -activate: ${saver_pids[*]}"; tail -20 "$home/xscreensaver.log"; exit 1; }
windows=()
for pid in "${saver_pids[@]}"; do
  window=$(tr '\0' '\n' <"/proc/$pid/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
  echo "halvarn pid $pid: $(tr '\0' ' ' <"/proc/$pid/cmdline"), nice $(ps -o ni= -p "$pid"), XSCREENSAVER_WINDOW=$window"
  [[ $window == 0x* ]] || { echo "XSCREENSAVER_WINDOW is not hexadecimal: \"$window\""; exit 1; }
  [[ $(tr '\0' ' ' <"/proc/$pid/cmdline") == *" --root --cloudiness low --movement-rate 70 --random-start --fps "* ]] ||
    { echo "the options of the programs line did not reach the saver"; exit 1; }
  windows+=("$window")
done
[[ ${windows[0]} != "${windows[1]}" ]] || { echo "both savers were given one window"; exit 1; }

for window in "${windows[@]}"; do
  wait_for 30 "$probe" drawn "$window" >/dev/null || { "$probe" drawn "$window"; echo "window $window shows no sky"; exit 1; }
  "$probe" drawn "$window"
  "$probe" animating "$window" >/dev/null || { echo "the saver on $window does not animate"; exit 1; }
done

# Cycling makes the daemon's helper stop the running savers and wait for them, which it
# logs; at -deactivate it exits without waiting.
as_user xscreensaver-command -cycle
old_savers_gone() { [[ -z $(ps -o stat= -p "$(IFS=,; echo "${saver_pids[*]}")" | grep -v Z) ]]; }
wait_for 10 old_savers_gone || { echo "halvarn still runs 10 s after -cycle"; exit 1; }
exit_lines() { grep -E 'child pid [0-9]+ \([^)]*/halvarn\) (exited|terminated)' "$home/xscreensaver.log"; }
exits_logged() { (($(exit_lines | wc -l) >= 2)); }
wait_for 10 exits_logged || { echo "the daemon logged no exit of halvarn"; tail -20 "$home/xscreensaver.log"; exit 1; }
exit_lines
# grep reads all lines, so a closed pipe cannot turn a match into a miss under pipefail.
if exit_lines | grep -v "exited normally" >/dev/null; then
  echo "the daemon logged an abnormal exit"
  exit 1
fi
wait_for 30 find_savers || { echo "not two halvarn after -cycle: ${saver_pids[*]}"; tail -20 "$home/xscreensaver.log"; exit 1; }

as_user xscreensaver-command -deactivate
# Orphaned when the daemon's helper went first, a saver may linger as a zombie nobody reaps.
savers_gone() { [[ -z $(ps -o stat= -p "$(IFS=,; echo "${saver_pids[*]}")" | grep -v Z) ]]; }
# The daemon's own way to SIGTERM takes its time on a busy machine; how fast the saver ends
# on the signal is the stand-in host test's to measure.
wait_for 10 savers_gone || { echo "halvarn still runs 10 s after -deactivate"; exit 1; }
saver_pids=()
echo "XScreenSaver ran one halvarn on the window of each screen and stopped both"
