#!/usr/bin/env bash
# halvarn /s on an X server with two screens of different sizes and aspects (RandR monitors of
# one Xvfb screen, which Qt takes as two QScreens), with either renderer: each screen has a
# window covering it that draws the scene at its own size, both move, and the cloud state is
# one. The primary screen is tiny (64x48): a copy of its frame scaled up onto the large screen
# would hold less fine detail than the large screen's own view has (measured about half as much).
# Usage: two_screens_test.sh HALVARN   (run under an X display of its own; exit 77: a tool is
# missing, the test is skipped)
set -euo pipefail
halvarn=$(realpath "$1")
source "$(dirname "${BASH_SOURCE[0]}")/../lib/wait_for.sh"
for tool in xrandr xwininfo import convert compare; do
  command -v "$tool" >/dev/null || { echo "not installed: $tool"; exit 77; }
done
[[ -f "$(dirname "$halvarn")/sky.jpg" ]] || { echo "sky.jpg is not built"; exit 77; }

work=$(mktemp -d /tmp/halvarn-two-screens.XXXXXX)
saver_pid=
cleanup() {
  [[ -n "$saver_pid" ]] && kill "$saver_pid" 2>/dev/null && wait "$saver_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The output's own monitor becomes SMALL, the primary; LARGE has no output of its own.
xrandr --setmonitor SMALL 64/17x48/13+0+0 screen >/dev/null
xrandr --setmonitor LARGE 960/254x540/143+64+0 none >/dev/null
xrandr --output screen --primary

# capture TAG: both screens at one moment, into TAG-small.png and TAG-large.png.
capture() {
  import -window root "$work/root.png" &&
    convert "$work/root.png" -crop 64x48+0+0 +repage "$work/$1-small.png" &&
    convert "$work/root.png" -crop 960x540+64+0 +repage "$work/$1-large.png"
}
rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true; }
# What a picture loses when it goes down to the small screen's size and back up.
detail() {
  convert "$1" -resize '64x48!' -resize '960x540!' "$work/detail.png"
  rmse "$1" "$work/detail.png"
}
windows_cover_both() {
  local tree
  tree=$(xwininfo -root -children)
  grep -q '"halvarn": ("halvarn" "halvarn")  64x48+0+0' <<<"$tree" &&
    grep -q '"halvarn": ("halvarn" "halvarn")  960x540+64+0' <<<"$tree"
}
# Both screens show the sky (not the black of an undrawn window) and change between captures.
both_draw() {
  capture 1 && sleep 0.3 && capture 2 || return 1
  local mean
  for picture in 2-small 2-large; do
    mean=$(convert "$work/$picture.png" -format '%[fx:mean]' info:)
    awk -v m="$mean" 'BEGIN { exit !(m > 0.2) }' || return 1
  done
  [[ $(rmse "$work/1-small.png" "$work/2-small.png") != 0 ]] && [[ $(rmse "$work/1-large.png" "$work/2-large.png") != 0 ]]
}
own_views() {
  capture now || return 1
  # One cloud state: the large screen brought down to the small one's size is its picture.
  convert "$work/now-large.png" -resize '64x48!' "$work/large-down.png"
  local same own copy
  same=$(rmse "$work/now-small.png" "$work/large-down.png")
  convert "$work/now-small.png" -resize '960x540!' "$work/copy.png"
  own=$(detail "$work/now-large.png")
  copy=$(detail "$work/copy.png")
  echo "small against large brought down: $same; detail of large: $own, of the small one scaled up: $copy"
  awk -v s="$same" -v o="$own" -v c="$copy" 'BEGIN { exit !(s < 0.05 && o > 1.5 * c) }'
}

for renderer in opengl software; do
  HALVARN_RENDERER=$renderer XDG_CONFIG_HOME="$work/config-$renderer" "$halvarn" /s >"$work/saver.log" 2>&1 &
  saver_pid=$!
  wait_for 30 windows_cover_both || { echo "$renderer: no window on each screen"; xwininfo -root -children; exit 1; }
  wait_for 30 both_draw || { echo "$renderer: the screens do not both draw"; exit 1; }
  wait_for 20 own_views || { echo "$renderer: the large screen does not draw at its own size"; exit 1; }
  kill "$saver_pid"
  wait "$saver_pid" 2>/dev/null || true
  saver_pid=
done
echo "each screen draws the one scene at its own size, with either renderer"
