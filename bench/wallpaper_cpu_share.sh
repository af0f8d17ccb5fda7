#!/usr/bin/env bash
# Processor share of halvarn --wallpaper on the outputs of a headless sway (pixman renderer),
# one by default, each of the size, every one drawing its own view; default settings: per round
# a warm-up, then processor seconds per second of the wallpaper (all threads, from
# /proc/PID/stat) and its resident size; the median of the rounds last.
#
#   bench/wallpaper_cpu_share.sh [--size WxH] [--outputs N] [--rounds N] [--warmup S] [--seconds S] [--halvarn PATH]
#
# With several --halvarn, the first is measured.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/bench/share/processor_share.sh"
size=1920x1080 outputs=1 rounds=3 warmup=5 seconds=20 savers=()
common_options=()
while (($#)); do
  if [[ $1 == --outputs ]]; then
    (($# >= 2)) || bench_usage
    outputs=$2
    shift 2
  else
    common_options+=("$1")
    shift
  fi
done
bench_parse_options "${common_options[@]}"
halvarn=${savers[0]:-${HALVARN_BUILD:-$root/build}/bin/halvarn}

source "$root/tests/lib/headless_sway.sh"
trap 'set +e; headless_sway_stop' EXIT
headless_sway_start wallbench "output * resolution $size"
for ((output = 2; output <= outputs; output++)); do as_user swaymsg create_output >/dev/null; done
ln -s "$halvarn" "$work/halvarn"

shares=()
for ((round = 1; round <= rounds; round++)); do
  as_user "$work/halvarn" --wallpaper >"$work/wallpaper.log" 2>&1 &
  sleep 1
  pid=$(pgrep -u "$user" -x -f "$work/halvarn --wallpaper")
  sleep "$warmup"
  before=$(process_ticks "$pid")
  sleep "$seconds"
  after=$(process_ticks "$pid")
  share=$(processor_share $((after - before)) "$seconds")
  echo "round $round: $share processor s/s, $(awk '/^VmRSS/ {printf "%d MiB resident", $2 / 1024}' "/proc/$pid/status")"
  shares+=("$share")
  kill "$pid"
  wait_for 10 bash -c "! kill -0 $pid 2>/dev/null"
done
median=$(printf '%s\n' "${shares[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "halvarn --wallpaper on $outputs output(s) of $size: median $median processor s/s over $rounds rounds of ${seconds} s; $(machine_line)"
