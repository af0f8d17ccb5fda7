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
if [[ ! -x $hacks/glslideshow || ! -x $hacks/glmatrix ]]; then
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends xscreensaver-gl
fi
halvarn_ensure_packages
cmake -S "$HALVARN_ROOT" -B "$HALVARN_BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$HALVARN_BUILD" -j2 --target halvarn present_counter halvarn_pictures >/dev/null
((${#savers[@]})) || savers=("$HALVARN_BUILD/bin/halvarn")
counter="$HALVARN_BUILD/bin/present_counter"

# A private display, home and settings, so nothing of the user's is read or disturbed.
scratch=$(mktemp -d)
display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 "${size}x24" +extension GLX -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$scratch"' EXIT
export DISPLAY=$display HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch \
  LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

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
  printf '%-28s cpu %5.2f s/s   fps %6.2f   %s\n' "$name" \
    "$(echo "($after - $before) / $(getconf CLK_TCK) / $seconds" | bc -l)" "$fps" "$(memory "$pid")"
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
}

echo "screen $size, llvmpipe, warm-up ${warmup} s, measured ${seconds} s, $(nproc) processors"
for round in $(seq "$rounds"); do
  for saver in "${savers[@]}"; do measure "halvarn /s ($(basename "$(dirname "$(dirname "$saver")")"))" "$saver" /s; done
  measure glslideshow "$hacks/glslideshow" -root
  measure glmatrix "$hacks/glmatrix" -root
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
