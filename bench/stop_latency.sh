#!/usr/bin/env bash
# Stop latency side by side: Halvarn's XScreenSaver host mode and XScreenSaver's glmatrix, each
# drawing into a host's window covering one Xvfb screen (software OpenGL), as the daemon runs
# them (XSCREENSAVER_WINDOW, --root). Each trial sends SIGTERM, SIGINT or SIGHUP (in turn) at a
# random moment from just after exec to SPAN ms later (start-up and steady state alike), and
# times kill() to the program being reaped; both programs get the same moment and signal.
#
#   bench/stop_latency.sh [--size WxH] [--trials N] [--span MS] [--raw FILE] [--halvarn PATH]...
#
# --raw keeps every trial as a line: program, delay after exec (ms), signal sent, milliseconds
# from kill() to reaping, and how it ended.
#
# Reports, per program, the median, 90th and 95th percentile and maximum in milliseconds, and
# the trials not ended by their signal; then whether Halvarn's median and 95th percentile stay
# within 1.5 times glmatrix's and no trial of it passes 250 ms. Run it on an idle machine: the
# last line shows the load.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/share/private_display.sh"

size=1920x1080 trials=100 span=3000 raw= savers=()
while (($#)); do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --trials) trials=$2; shift 2 ;;
    --span) span=$2; shift 2 ;;
    --raw) raw=$2; shift 2 ;;
    --halvarn) savers+=("$2"); shift 2 ;;
    *) echo "usage: $0 [--size WxH] [--trials N] [--span MS] [--raw FILE] [--halvarn PATH]..." >&2; exit 2 ;;
  esac
done

hacks=/usr/libexec/xscreensaver
halvarn_ensure_packages xscreensaver-gl
bench_prepare "$size" stop_clock
clock="$HALVARN_BUILD/bin/stop_clock"

# A plain window covering the screen stands in for XScreenSaver's (see bench/first_frame.sh).
xev -event keyboard -geometry "${size}+0+0" -name halvarn-host >"$scratch/xev.log" 2>&1 &
for _ in $(seq 50); do grep -q "^Outer window is" "$scratch/xev.log" && break; sleep 0.1; done
XSCREENSAVER_WINDOW=$(awk '/^Outer window is/ {sub(",", "", $4); print $4; exit}' "$scratch/xev.log")
export XSCREENSAVER_WINDOW

lineup=()
for saver in "${savers[@]}"; do lineup+=("halvarn ($(saver_label "$saver"))|$saver"); done
lineup+=("glmatrix|$hacks/glmatrix")
signals=(15 2 1)  # SIGTERM, SIGINT, SIGHUP

echo "screen $size, llvmpipe, $trials trials each, signal 0-$span ms after exec, $(nproc) processors"
for trial in $(seq "$trials"); do
  delay=$(((RANDOM * 32768 + RANDOM) % (span + 1)))
  signal=${signals[trial % ${#signals[@]}]}
  # The order alternates, so that neither program always follows the other's exit.
  order=("${lineup[@]}")
  ((trial % 2)) || order=("${lineup[@]:1}" "${lineup[0]}")
  for entry in "${order[@]}"; do
    name=${entry%%|*} program=${entry#*|}
    result=$("$clock" "$signal" "$delay" "$program" --root 2>/dev/null </dev/null) || result="failed"
    echo "$name: $delay $signal $result" >>"$scratch/results"
  done
done
[[ -z $raw ]] || cp "$scratch/results" "$raw"

# Nearest-rank percentiles of the milliseconds of one program's trials.
summary() {
  sort -n | awk '{ v[NR] = $1 }
    function rank(p) { r = int(p * NR + 0.999999); return v[r < 1 ? 1 : r] }
    END { if (NR) printf "%.1f %.1f %.1f %.1f\n", rank(0.5), rank(0.9), rank(0.95), v[NR] }'
}
declare -A figures
for entry in "${lineup[@]}"; do
  name=${entry%%|*}
  runs=$(grep -F "$name: " "$scratch/results" | cut -d: -f2-)
  timed=$(awk 'NF == 5 { print $3 }' <<<"$runs")
  # Anything but the program ending by the very signal sent.
  odd=$(awk 'NF != 5 || $4 != "signal" || $5 != $2' <<<"$runs" | wc -l)
  figures[$name]=$(summary <<<"$timed")
  read -r median p90 p95 max <<<"${figures[$name]}"
  printf '%-34s median %6.1f ms   p90 %6.1f   p95 %6.1f   max %6.1f   not ended by the signal: %d\n' \
    "$name" "$median" "$p90" "$p95" "$max" "$odd"
done
read -r peer_median _ peer_p95 _ <<<"${figures[glmatrix]}"
for entry in "${lineup[@]::${#lineup[@]}-1}"; do
  name=${entry%%|*}
  read -r median _ p95 max <<<"${figures[$name]}"
  verdict=$(awk -v m="$median" -v p="$p95" -v x="$max" -v pm="$peer_median" -v pp="$peer_p95" \
    'BEGIN { print (m <= 1.5 * pm && p <= 1.5 * pp && x <= 250) ? "met" : "not met" }')
  echo "$name: median and p95 within 1.5 x glmatrix's, no trial over 250 ms: $verdict"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
