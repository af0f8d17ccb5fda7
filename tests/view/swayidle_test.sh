#!/usr/bin/env bash
# swayidle runs the saver as the README says: under a headless sway, `halvarn /s` starts once
# the seat has been idle for a second and covers the output, and a key typed through sway's
# virtual keyboard (activity: swayidle's resume) ends it. Sway refuses to run as root, so as
# root this runs as an unprivileged user of its own, created for the test and removed again.
# Usage: swayidle_test.sh HALVARN   (exit 77: a tool is missing, the test is skipped)
set -euo pipefail
halvarn=$1

for tool in sway swaymsg swayidle wtype grim convert runuser; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

idle_pid=

cleanup() {
  set +e
  [[ -n "$idle_pid" ]] && kill "$idle_pid" 2>/dev/null
  headless_sway_stop
}
trap cleanup EXIT
trap 'echo "FAILED at line $LINENO: $BASH_COMMAND"; tail -n 20 "$work/sway.log" "$work/swayidle.log" 2>/dev/null' ERR

source "$(dirname "${BASH_SOURCE[0]}")/../lib/headless_sway.sh"
headless_sway_start idle "output HEADLESS-1 resolution 640x480"

# The README's lines, with this build's executable under a name of this run's own, so that
# the resume command's pkill meets no other test's saver; swayidle runs each through sh -c.
ln -s "$halvarn" "$work/halvarn"
saver="$work/halvarn /s"
as_user swayidle timeout 1 "$saver" resume "pkill -x -f '$saver'; touch '$runtime/resumed'" >"$work/swayidle.log" 2>&1 &
idle_pid=$!

saver_runs() { pgrep -u "$user" -x -f "$saver" >/dev/null; }
wait_for 30 saver_runs
# It covers the output: sway has the layer shell, so the saver's overlay surface shows the sky.
wait_for 30 sky_shown HEADLESS-1
first_saver=$(pgrep -u "$user" -x -f "$saver")

as_user wtype a
wait_for 10 test -e "$runtime/resumed"
# Idle again, swayidle starts a new saver a second later; the first one has ended.
this_saver_ended() { ! kill -0 "$first_saver" 2>/dev/null; }
wait_for 10 this_saver_ended
echo "swayidle started the saver on idle and ended it on resume"
