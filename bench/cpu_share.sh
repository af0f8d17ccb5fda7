#!/usr/bin/env bash
# Processor share side by side, each program run as XScreenSaver's daemon runs it: in a window
# of its own covering the screen, named in XSCREENSAVER_WINDOW, with -root (so -root means that
# window, never the real root, which costs the peers differently). Halvarn's host mode on the
# software device and on OpenGL (Mesa's llvmpipe here), XScreenSaver's glmatrix and
# glslideshow, each alone in turn on one Xvfb screen. Per program: a warm-up, then processor
# seconds per second of running (all threads, from /proc/PID/stat), frames per second reaching
# the screen (damage reports on the root window and below) and resident size (VmRSS, VmHWM).
#
#   bench/cpu_share.sh [--size WxH] [--rounds N] [--warmup S] [--seconds S] [--halvarn PATH]...
#
# Every --halvarn adds a saver binary to the line-up (default: the build's own), so a build from
# before a change can be measured in the same run. Rounds alternate the programs; the end gives
# each one's medians and its processor share as a multiple of glmatrix's in the same run, and
# the machine's load.
source "$(dirname "${BASH_SOURCE[0]}")/share/processor_share.sh"

size=1920x1080 rounds=3 warmup=10 seconds=40 savers=()
bench_parse_options "$@"

hacks=/usr/libexec/xscreensaver
halvarn_ensure_packages xscreensaver-gl
bench_prepare "$size"
host_window_create "$size"
export XSCREENSAVER_WINDOW=$host_window

resident() { awk '/^VmRSS/ {printf "%d", $2 / 1024}' "/proc/$1/status"; }
peak() { awk '/^VmHWM/ {printf "%d", $2 / 1024}' "/proc/$1/status"; }

# measure NAME COMMAND...: one line "NAME: cpu C fps F rss R hwm H" into the results.
measure() {
  local name=$1; shift
  "$@" >"$scratch/program.log" 2>&1 &
  local pid=$! before after fps cpu
  sleep "$warmup"
  if ! kill -0 "$pid" 2>/dev/null; then echo "$name: ended early: $(tail -1 "$scratch/program.log")"; return; fi
  before=$(process_ticks "$pid")
  fps=$("$counter" "$seconds")
  after=$(process_ticks "$pid")
  cpu=$(processor_share $((after - before)) "$seconds")
  printf '%s: cpu %.3f fps %.2f rss %d hwm %d\n' "$name" "$cpu" "$fps" "$(resident "$pid")" "$(peak "$pid")" |
    tee -a "$scratch/results"
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
}

echo "screen $size, llvmpipe for OpenGL, warm-up ${warmup} s, measured ${seconds} s, $(nproc) processors"
for round in $(seq "$rounds"); do
  for saver in "${savers[@]}"; do
    for renderer in software opengl; do
      measure "halvarn $renderer ($(saver_label "$saver"))" env HALVARN_RENDERER=$renderer "$saver" --root
    done
  done
  measure glmatrix "$hacks/glmatrix" -root
  measure glslideshow "$hacks/glslideshow" -root
done

field() { results_median "$scratch/results" "$@"; }
glmatrix_cpu=$(field glmatrix cpu)
echo "medians over $rounds rounds (processor s/s, fps, resident MiB, peak MiB; processor and resident as multiples of glmatrix's):"
cut -d: -f1 "$scratch/results" | sort -u | while read -r key; do
  cpu=$(field "$key" cpu) rss=$(field "$key" rss)
  printf '  %-40s cpu %.3f  fps %6.2f  rss %4.0f  hwm %4.0f  cpu/glmatrix %.2f  rss/glmatrix %.2f\n' "$key" "$cpu" \
    "$(field "$key" fps)" "$rss" "$(field "$key" hwm)" "$(echo "$cpu / $glmatrix_cpu" | bc -l)" \
    "$(echo "$rss / $(field glmatrix rss)" | bc -l)"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
