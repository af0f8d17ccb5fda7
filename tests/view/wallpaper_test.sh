#!/usr/bin/env bash
# halvarn --wallpaper under a headless sway with two outputs of different sizes and scales:
# no window in sway's tree, every output shows the sky (not the empty black background) and
# it moves, the second output shows the first one's picture scaled to cover it with the
# aspect kept (not stretched), an output that comes later gets the sky too, --output keeps it
# to one output, and SIGTERM, SIGINT and SIGHUP end it by that signal.
# Usage: wallpaper_test.sh HALVARN   (exit 77: a tool is missing, the test is skipped)
set -euo pipefail
halvarn=$(realpath "$1")

source "$(dirname "${BASH_SOURCE[0]}")/../lib/headless_sway.sh"
headless_sway_test 'wallpaper*.log' sway swaymsg grim convert compare runuser
# HEADLESS-2 is made below; its line waits for it. Scale 2: its layer surface is 512x128 and
# the buffers 1024x256.
headless_sway_start wallpaper "output HEADLESS-1 resolution 640x480" "output HEADLESS-2 resolution 1024x256 scale 2"
as_user swaymsg create_output >/dev/null
outputs_ready() { [[ $(as_user swaymsg -t get_outputs | grep -c '"name": "HEADLESS-') == 2 ]]; }
wait_for 20 outputs_ready

# The wallpaper through a shell of the test user's that records how it ended (128 + signal).
ln -s "$halvarn" "$work/halvarn"
start_wallpaper() {  # start_wallpaper TAG [ARGUMENTS...]
  local tag=$1
  shift
  rm -f "$runtime/$tag.pid" "$runtime/$tag.status"
  as_user sh -c '"$@" & echo $! >"$0.pid"; wait $!; echo $? >"$0.status"' "$runtime/$tag" \
    "$work/halvarn" --wallpaper "$@" >"$work/wallpaper-$tag.log" 2>&1 &
  wait_for 10 test -s "$runtime/$tag.pid"
  wallpaper_pid=$(cat "$runtime/$tag.pid")
}
ended_with() {  # ended_with TAG STATUS
  wait_for 10 test -s "$runtime/$1.status"
  [[ $(cat "$runtime/$1.status") == "$2" ]] || { echo "status $(cat "$runtime/$1.status"), not $2"; return 1; }
}

capture() { as_user grim -o "$1" "$runtime/$2.png"; }
differs() { [[ $(compare -metric AE "$1" "$2" null: 2>&1 || true) != 0 ]]; }
moves() {
  capture "$1" "$1-before" && sleep 0.3 && capture "$1" "$1-after" &&
    differs "$runtime/$1-before.png" "$runtime/$1-after.png"
}

start_wallpaper all
wait_for 30 sky_shown HEADLESS-1
wait_for 30 sky_shown HEADLESS-2
wait_for 10 moves HEADLESS-1
wait_for 10 moves HEADLESS-2

# A layer surface is no window: nothing in sway's tree belongs to the wallpaper.
tree=$(as_user swaymsg -t get_tree)
! grep -q "\"pid\": $wallpaper_pid," <<<"$tree"
! grep -q '"app_id": "' <<<"$tree"

# An output that comes while it runs gets a surface of its own.
as_user swaymsg create_output >/dev/null
wait_for 30 sky_shown HEADLESS-3

kill -TERM "$wallpaper_pid"
ended_with all 143

start_wallpaper still --movement-rate 0 --cloudiness-rate 0
# Each output at its own size; the second one's picture is the first one's scaled to cover
# it, centred, with the aspect kept: close to that, and far closer than to the first one
# stretched to fit. Without wind and cloud change the sky stands still between the captures.
rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true; }
unstretched() {
  capture HEADLESS-1 first && capture HEADLESS-2 second || return 1
  [[ $(identify -format '%wx%h' "$runtime/first.png") == 640x480 ]] || return 1
  [[ $(identify -format '%wx%h' "$runtime/second.png") == 1024x256 ]] || return 1
  convert "$runtime/first.png" -resize '1024x256^' -gravity center -extent 1024x256 "$runtime/covered.png"
  convert "$runtime/first.png" -resize '1024x256!' "$runtime/stretched.png"
  local covered stretched
  covered=$(rmse "$runtime/second.png" "$runtime/covered.png")
  stretched=$(rmse "$runtime/second.png" "$runtime/stretched.png")
  echo "second output against the first covered: $covered, stretched: $stretched"
  awk -v c="$covered" -v s="$stretched" 'BEGIN { exit !(c < 0.06 && c < s / 2) }'
}
wait_for 20 unstretched

# SIGINT ends it by that signal, although the shell that started it in the background
# ignores SIGINT.
kill -INT "$wallpaper_pid"
ended_with still 130

# --output: that output alone; the others keep sway's empty background.
start_wallpaper one --output HEADLESS-2 --texture-size 128
wait_for 30 sky_shown HEADLESS-2
! sky_shown HEADLESS-1
kill -HUP "$wallpaper_pid"
ended_with one 129

# An output named that is not there: it waits for it and says so.
start_wallpaper absent --output NOSUCH-1
wait_for 10 grep -q 'no output named "NOSUCH-1"' "$work/wallpaper-absent.log"
kill -TERM "$wallpaper_pid"
ended_with absent 143
echo "the wallpaper covers every output, unstretched, follows new outputs and ends by the stop signals"
