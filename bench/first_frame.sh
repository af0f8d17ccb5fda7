#!/usr/bin/env bash
# Start to first frame: from starting the program to its first frame covering the screen (damage
# reports on the root window), and the program's processor time by then. halvarn /s and the
# XScreenSaver host mode drawing into a host's window covering the screen, on one Xvfb screen
# with Mesa's software OpenGL, default settings. Then the setup dialog (halvarn without
# arguments): start to the dialog's window appearing (its map), and from there to the first
# frame its live preview draws; the processor time is the program's since its start.
#
#   bench/first_frame.sh [--size WxH] [--runs N] [--full-screen-only] [--no-dialog] [--halvarn PATH]...
#
# Report the median of the runs and the machine's load, which the last line shows.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/share/private_display.sh"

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

bench_prepare "$size"
modes=("/s")
if [[ -n $host_mode ]]; then
  # The host mode draws into a window the host owns, never the root window itself: a plain
  # window covering the screen stands in for XScreenSaver's. xev's default event mask takes
  # over its children's map requests (and never grants them), so it selects keyboard events only.
  xev -event keyboard -geometry "${size}+0+0" -name halvarn-host >"$scratch/xev.log" 2>&1 &
  for _ in $(seq 50); do grep -q "^Outer window is" "$scratch/xev.log" && break; sleep 0.1; done
  modes+=("--root --window-id $(awk '/^Outer window is/ {sub(",", "", $4); print $4; exit}' "$scratch/xev.log")")
fi

echo "screen $size, llvmpipe, $runs runs each, $(nproc) processors"
# Runs alternate the builds, so a change in the machine's load falls on each of them alike.
for mode in "${modes[@]}"; do
  for run in $(seq "$runs"); do
    for saver in "${savers[@]}"; do
      name=$(saver_label "$saver")
      # shellcheck disable=SC2086  # the mode is two or three words
      # A connection the loaded server refuses now and then is tried again.
      result=$("$counter" --first "$saver" $mode || "$counter" --first "$saver" $mode || echo failed)
      echo "halvarn $mode ($name): $result" | tee -a "$scratch/results"
    done
  done
done
if [[ -n $dialog ]]; then
  for run in $(seq "$runs"); do
    for saver in "${savers[@]}"; do
      name=$(saver_label "$saver")
      result=$("$counter" --dialog "$saver" || "$counter" --dialog "$saver" || printf 'failed\nfailed\n')
      { echo "halvarn setup, start to dialog ($name): $(sed -n 1p <<<"$result")"
        echo "halvarn setup, dialog to preview frame ($name): $(sed -n 2p <<<"$result")"
      } | tee -a "$scratch/results"
    done
  done
fi
# Medians of the runs that drew a frame: start to first frame, and processor time by then.
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
{ grep -v ': failed$' "$scratch/results" || true; } | cut -d: -f1 | sort -u | while read -r key; do
  runs_of_key=$(grep -F "$key: " "$scratch/results" | grep -v ': failed$')
  echo "median $key: $(awk '{ print $(NF - 4) }' <<<"$runs_of_key" | median) ms," \
    "processor $(awk '{ print $(NF - 1) }' <<<"$runs_of_key" | median) ms"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
