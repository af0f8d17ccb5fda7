#!/usr/bin/env bash
# Start to first frame: from starting the program to its first frame covering the screen (damage
# reports on the root window), and the program's processor time by then. halvarn /s and the
# XScreenSaver host mode drawing into a host's window covering the screen, each on the software
# device and on OpenGL (Mesa's llvmpipe here), with XScreenSaver's glmatrix beside them in the
# same host window, on one Xvfb screen, default settings. Then the setup dialog (halvarn
# without arguments): start to the dialog's window appearing (its map), and from there to the
# first frame its live preview draws; the processor time is the program's since its start.
#
#   bench/first_frame.sh [--size WxH] [--runs N] [--full-screen-only] [--no-dialog] [--halvarn PATH]...
#
# Report the medians of the runs, each one's ratio to glmatrix's in the same run, and the
# machine's load, which the last line shows.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/share/private_display.sh"
source "$(dirname "${BASH_SOURCE[0]}")/share/host_window.sh"

size=1920x1080 runs=5 savers=() host_mode=yes dialog=yes
while (($#)); do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --halvarn) savers+=("$2"); shift 2 ;;
    --full-screen-only) host_mode=; shift ;;
    --no-dialog) dialog=; shift ;;
    *) echo "usage: $0 [--size WxH] [--runs N] [--full-screen-only] [--no-dialog] [--halvarn PATH]..." >&2; exit 2 ;;
  esac
done

halvarn_ensure_packages xscreensaver-gl
bench_prepare "$size"
# The host mode draws into a window the host owns, never the root window itself: a plain
# window covering the screen stands in for XScreenSaver's. glmatrix draws into it too.
host_window_create "$size"
modes=("/s")
[[ -n $host_mode ]] && modes+=("--root --window-id $host_window")

# first KEY COMMAND...: one line "KEY: <ms> ms, processor <ms> ms" into the results. A connection
# the loaded server refuses now and then is tried again.
first() {
  local key=$1 result; shift
  result=$("$counter" --first "$@" || "$counter" --first "$@" || echo failed)
  echo "$key: $result" | tee -a "$scratch/results"
}

echo "screen $size, llvmpipe for OpenGL, $runs runs each, $(nproc) processors"
# Runs alternate the programs, so a change in the machine's load falls on each of them alike.
for run in $(seq "$runs"); do
  first "glmatrix in the host window" /usr/libexec/xscreensaver/glmatrix -window-id "$host_window"
  for mode in "${modes[@]}"; do
    for saver in "${savers[@]}"; do
      for renderer in software opengl; do
        # shellcheck disable=SC2086  # the mode is one or three words
        first "halvarn $mode, $renderer ($(saver_label "$saver"))" env HALVARN_RENDERER=$renderer "$saver" $mode
      done
    done
  done
done
if [[ -n $dialog ]]; then
  for run in $(seq "$runs"); do
    for saver in "${savers[@]}"; do
      for renderer in software opengl; do
        name="$renderer ($(saver_label "$saver"))"
        result=$("$counter" --dialog env HALVARN_RENDERER=$renderer "$saver" ||
          "$counter" --dialog env HALVARN_RENDERER=$renderer "$saver" || printf 'failed\nfailed\n')
        { echo "halvarn setup, start to dialog, $name: $(sed -n 1p <<<"$result")"
          echo "halvarn setup, dialog to preview frame, $name: $(sed -n 2p <<<"$result")"
        } | tee -a "$scratch/results"
      done
    done
  done
fi
# Medians of the runs that drew a frame: start to first frame, and processor time by then,
# with the first as a multiple of glmatrix's.
key_median() { grep -F "$1: " "$scratch/results" | grep -v ': failed$' | awk -v f="$2" '{ print $(NF - f) }' | median; }
glmatrix_ms=$(key_median "glmatrix in the host window" 4)
{ grep -v ': failed$' "$scratch/results" || true; } | cut -d: -f1 | sort -u | while read -r key; do
  ms=$(key_median "$key" 4) ratio=
  [[ $key == "halvarn setup"* ]] || ratio=", $(echo "$ms / $glmatrix_ms" | bc -l | xargs printf '%.2f') x glmatrix"
  echo "median $key: $ms ms, processor $(key_median "$key" 1) ms$ratio"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
