#!/usr/bin/env bash
# halvarn /s with HALVARN_WAYLAND_SHELL=xdg on the software device under a headless sway: Qt's
# full-screen window (a window in sway's tree, unlike the layer shell's surfaces) showing the
# sky through Qt's wl_shm buffers, and a key ends it with status 0.
# Usage: xdg_shell_saver_test.sh HALVARN   (exit 77: a tool is missing, the test is skipped)
set -euo pipefail
halvarn=$(realpath "$1")

source "$(dirname "${BASH_SOURCE[0]}")/../lib/headless_sway.sh"
headless_sway_test 'saver.log' sway swaymsg wtype grim convert runuser
headless_sway_start xdgsaver "output HEADLESS-1 resolution 640x480"

ln -s "$halvarn" "$work/halvarn"
as_user QT_QPA_PLATFORM=wayland HALVARN_WAYLAND_SHELL=xdg HALVARN_RENDERER=software \
  sh -c '"$@" & echo $! >"$0.pid"; wait $!; echo $? >"$0.status"' "$runtime/saver" "$work/halvarn" /s \
  >"$work/saver.log" 2>&1 &
wait_for 10 test -s "$runtime/saver.pid"
saver_pid=$(cat "$runtime/saver.pid")

wait_for 30 sky_shown HEADLESS-1
grep -q "\"pid\": $saver_pid," <<<"$(as_user swaymsg -t get_tree)"

as_user wtype -s 500 a
wait_for 10 test -s "$runtime/saver.status"
[[ $(cat "$runtime/saver.status") == 0 ]]
echo "Qt's full-screen window showed the sky on the software device and a key ended it"
