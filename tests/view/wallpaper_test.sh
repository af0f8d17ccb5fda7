#!/usr/bin/env bash
# halvarn --wallpaper under a headless sway with two outputs of different sizes and scales:
# no window in sway's tree, every output shows the sky (not the empty black background) and
# it moves, each output draws the one scene at its own size (not a copy of the other's
# picture cropped to cover it), an output that comes later gets the sky too, outputs that go
# (the first one among them) leave it drawing on the others and on those that come or come
# back, --output keeps it to one output, and SIGTERM, SIGINT and
# SIGHUP end it by that signal.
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
# Each output draws the scene at its own size, the sky scaled to that output alone, as a
# view of its size does: the second one's picture is the first one's brought to its size
# whole, not cut to cover it (what a copy of the first one's frame would show), and far
# closer to that. Without wind and cloud change the sky stands still between the captures.
rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true; }
own_sizes() {
  capture HEADLESS-1 first && capture HEADLESS-2 second || return 1
  [[ $(identify -format '%wx%h' "$runtime/first.png") == 640x480 ]] || return 1
  [[ $(identify -format '%wx%h' "$runtime/second.png") == 1024x256 ]] || return 1
  convert "$runtime/first.png" -resize '1024x256!' "$runtime/whole.png"
  convert "$runtime/first.png" -resize '1024x256^' -gravity center -extent 1024x256 "$runtime/covered.png"
  local whole covered
  whole=$(rmse "$runtime/second.png" "$runtime/whole.png")
  covered=$(rmse "$runtime/second.png" "$runtime/covered.png")
  echo "second output against the first at its size whole: $whole, cut to cover: $covered"
  awk -v w="$whole" -v c="$covered" 'BEGIN { exit !(w < 0.06 && w < c / 2) }'
}
wait_for 20 own_sizes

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

# Outputs that go while it runs (sway's disable withdraws the output's layer surfaces and
# then the output itself; sway 1.7 has no unplug): first the one whose view drove the frames,
# then another, while a new one comes. The rest go on drawing, the returning and the new
# outputs get the sky, and it ends only by the signal.
start_wallpaper going
wait_for 30 sky_shown HEADLESS-1
wait_for 30 sky_shown HEADLESS-3
as_user swaymsg output HEADLESS-1 disable >/dev/null
wait_for 10 moves HEADLESS-2
wait_for 10 moves HEADLESS-3
as_user swaymsg output HEADLESS-3 disable >/dev/null
as_user swaymsg create_output >/dev/null
wait_for 10 moves HEADLESS-2
wait_for 30 sky_shown HEADLESS-4
as_user swaymsg output HEADLESS-1 enable >/dev/null
as_user swaymsg output HEADLESS-3 enable >/dev/null
wait_for 30 sky_shown HEADLESS-1
wait_for 30 sky_shown HEADLESS-3
for output in HEADLESS-1 HEADLESS-2 HEADLESS-3 HEADLESS-4; do wait_for 10 moves "$output"; done
kill -TERM "$wallpaper_pid"
ended_with going 143
echo "the wallpaper draws every output at its own size, follows outputs that come and go and ends by the stop signals"
