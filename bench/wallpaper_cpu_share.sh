#!/usr/bin/env bash
# Processor share of halvarn --wallpaper on the outputs of a headless sway (pixman renderer),
# one by default, each of the size, every one drawing its own view; default settings: per round
# a warm-up, then processor seconds per second of the wallpaper (all threads, from
# /proc/PID/stat) and its resident size; the median of the rounds last.
#
#   bench/wallpaper_cpu_share.sh [--size WxH] [--outputs N] [--rounds N] [--warmup S] [--seconds S] [--halvarn PATH]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
size=1920x1080 outputs=1 rounds=3 warmup=5 seconds=20 halvarn="${HALVARN_BUILD:-$root/build}/bin/halvarn"
while (($#)); do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --outputs) outputs=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --halvarn) halvarn=$(realpath "$2"); shift 2 ;;
    *) echo "usage: $0 [--size WxH] [--outputs N] [--rounds N] [--warmup S] [--seconds S] [--halvarn PATH]" >&2; exit 2 ;;
  esac
done

source "$root/tests/lib/headless_sway.sh"
trap 'set +e; headless_sway_stop' EXIT
headless_sway_start wallbench "output * resolution $size"
for ((output = 2; output <= outputs; output++)); do as_user swaymsg create_output >/dev/null; done
ln -s "$halvarn" "$work/halvarn"

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
shares=()
for ((round = 1; round <= rounds; round++)); do
  as_user "$work/halvarn" --wallpaper >"$work/wallpaper.log" 2>&1 &
  sleep 1
  pid=$(pgrep -u "$user" -x -f "$work/halvarn --wallpaper")
  sleep "$warmup"
  before=$(ticks "$pid")
  sleep "$seconds"
  after=$(ticks "$pid")
  share=$(awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" 'BEGIN { printf "%.3f", t / hz / s }')
  echo "round $round: $share processor s/s, $(awk '/^VmRSS/ {printf "%d MiB resident", $2 / 1024}' "/proc/$pid/status")"
  shares+=("$share")
  kill "$pid"
  wait_for 10 bash -c "! kill -0 $pid 2>/dev/null"
done
median=$(printf '%s\n' "${shares[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "halvarn --wallpaper on $outputs output(s) of $size: median $median processor s/s over $rounds rounds of ${seconds} s;" \
  "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
