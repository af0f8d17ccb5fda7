#!/usr/bin/env bash
# halvarn /s on a compositor with the layer shell (a headless sway, two outputs): an overlay
# surface of its own on every output, no window in sway's tree, the sky on both outputs, and a
# single key typed through sway's virtual keyboard ends it with status 0, the keyboard being
# the saver's at once.
# Usage: layer_shell_saver_test.sh HALVARN   (exit 77: a tool is missing, the test is skipped)
set -euo pipefail
halvarn=$(realpath "$1")

source "$(dirname "${BASH_SOURCE[0]}")/../lib/headless_sway.sh"
headless_sway_test 'saver.log' sway swaymsg wtype grim convert runuser
headless_sway_start saver "output HEADLESS-1 resolution 640x480" "output HEADLESS-2 resolution 800x600"
as_user swaymsg create_output >/dev/null

ln -s "$halvarn" "$work/halvarn"
as_user QT_QPA_PLATFORM=wayland sh -c '"$@" & echo $! >"$0.pid"; wait $!; echo $? >"$0.status"' \
  "$runtime/saver" "$work/halvarn" /s >"$work/saver.log" 2>&1 &
wait_for 10 test -s "$runtime/saver.pid"
saver_pid=$(cat "$runtime/saver.pid")

wait_for 30 sky_shown HEADLESS-1
wait_for 30 sky_shown HEADLESS-2
tree=$(as_user swaymsg -t get_tree)
! grep -q "\"pid\": $saver_pid," <<<"$tree"

# A virtual keyboard that waits half a second before its key, so that the saver has it first.
as_user wtype -s 500 a
wait_for 10 test -s "$runtime/saver.status"
[[ $(cat "$runtime/saver.status") == 0 ]]
echo "the saver covered both outputs through the layer shell and a single key ended it"
