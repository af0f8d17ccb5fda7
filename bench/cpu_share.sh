#!/usr/bin/env bash
# Processor share side by side: halvarn /s, XScreenSaver's glslideshow and glmatrix, each alone in
# turn on one Xvfb screen with Mesa's software OpenGL (llvmpipe). Per program: a warm-up, then
# processor seconds per second of running (all threads, from /proc/PID/stat), frames per second
# reaching the screen (damage reports on the root window) and resident size (VmRSS, VmHWM).
#
#   bench/cpu_share.sh [--size WxH] [--rounds N] [--warmup S] [--seconds S] [--halvarn PATH]...
#
# Every --halvarn adds a saver binary to the line-up (default: the build's own), so a build from
# before a change can be measured in the same run. Rounds alternate the programs; report the
# median and the machine's load, which the last line shows.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/share/private_display.sh"

size=1920x1080 rounds=1 warmup=3 seconds=10 savers=()
while (($#)); do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --halvarn) savers+=("$2"); shift 2 ;;
    *) echo "usage: $0 [--size WxH] [--rounds N] [--warmup S] [--seconds S] [--halvarn PATH]..." >&2; exit 2 ;;
  esac
done

hacks=/usr/libexec/xscreensaver
halvarn_ensure_packages xscreensaver-gl
bench_prepare "$size"

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
memory() { awk '/^VmRSS|^VmHWM/ {printf "%s %d MiB  ", $1, $2 / 1024}' "/proc/$1/status"; }

measure() {
  local name=$1; shift
  "$@" >"$scratch/program.log" 2>&1 &
  local pid=$! before after fps
  sleep "$warmup"
  if ! kill -0 "$pid" 2>/dev/null; then echo "$name: ended early: $(tail -1 "$scratch/program.log")"; return; fi
  before=$(ticks "$pid")
  fps=$("$counter" "$seconds")
  after=$(ticks "$pid")
  printf '%-34s cpu %5.2f s/s   fps %6.2f   %s\n' "$name" \
    "$(echo "($after - $before) / $(getconf CLK_TCK) / $seconds" | bc -l)" "$fps" "$(memory "$pid")"
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
}

echo "screen $size, llvmpipe, warm-up ${warmup} s, measured ${seconds} s, $(nproc) processors"
for round in $(seq "$rounds"); do
  for saver in "${savers[@]}"; do measure "halvarn /s ($(saver_label "$saver"))" "$saver" /s; done
  measure glslideshow "$hacks/glslideshow" -root
  measure glmatrix "$hacks/glmatrix" -root
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
