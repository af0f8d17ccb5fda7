#!/usr/bin/env bash
# What the same frames cost on Wayland against X11: halvarn /s on the software device, default
# settings, one screen of the same size, on an Xvfb (Qt's backing store in MIT-SHM) and on a
# headless sway with the pixman renderer, both through Qt's xdg-shell full-screen window
# (wl_shm, HALVARN_WAYLAND_SHELL=xdg) and through Halvarn's own layer-shell client. All three
# draw one frame every 30 ms. Per run a warm-up, then processor seconds per second of the saver
# (all threads, from /proc/PID/stat) and, apart, of the display server (Xvfb or sway), and the
# frames that reach the server: damage reports on X11, surface commits on Wayland (the
# client's WAYLAND_DEBUG log). So the cost of a frame is compared too, should a loaded machine
# keep one path from its 30 ms pacing.
#
#   bench/wayland_cpu_share.sh [--size WxH] [--rounds N] [--warmup S] [--seconds S] [--halvarn PATH]...
#
# Rounds alternate the three; the end gives the medians and each Wayland path's saver share as
# a multiple of the X11 one in the same run, and the machine's load.
source "$(dirname "${BASH_SOURCE[0]}")/share/processor_share.sh"

size=1920x1080 rounds=3 warmup=10 seconds=40 savers=()
bench_parse_options "$@"

halvarn_ensure_packages sway
bench_prepare "$size"
results="$scratch/results"
source "$HALVARN_ROOT/tests/lib/headless_sway.sh"
trap 'set +e; kill $xvfb 2>/dev/null; headless_sway_stop; rm -rf "$scratch"' EXIT
headless_sway_start waylandbench "output HEADLESS-1 resolution $size"
server_of_sway=$(pgrep -u "$user" -x sway)
# The test user reaches the savers through links of its own directory.
for index in "${!savers[@]}"; do ln -s "${savers[$index]}" "$work/halvarn-$index"; done

# commits_in LOG: the surface commits so far in a WAYLAND_DEBUG log.
commits_in() { grep -c 'wl_surface@[0-9]*\.commit(' "$1" || true; }

# measure NAME SERVER_PID PATTERN COMMAND...: starts COMMAND, finds the saver as the process
# whose command line is PATTERN, and after the warm-up adds "NAME: saver S server D fps F
# ms/frame M" to the results.
measure() {
  local name=$1 server=$2 pattern=$3 pid saver_before server_before saver_after server_after frames
  local log=$scratch/saver.log
  shift 3
  "$@" >"$log" 2>&1 &
  local started=$!
  wait_for 10 pgrep -n -x -f "$pattern" >/dev/null
  pid=$(pgrep -n -x -f "$pattern")
  sleep "$warmup"
  if ! kill -0 "$pid" 2>/dev/null; then echo "$name: ended early: $(tail -1 "$scratch/saver.log")"; return; fi
  saver_before=$(process_ticks "$pid") server_before=$(process_ticks "$server")
  if [[ $server == "$xvfb" ]]; then
    frames=$("$counter" "$seconds" | awk -v s="$seconds" '{ printf "%d", $1 * s }')
  else
    frames=$(commits_in "$log")
    sleep "$seconds"
    frames=$(($(commits_in "$log") - frames))
  fi
  saver_after=$(process_ticks "$pid") server_after=$(process_ticks "$server")
  local saver_share
  saver_share=$(processor_share $((saver_after - saver_before)) "$seconds")
  printf '%s: saver %s server %s fps %s ms/frame %s\n' "$name" "$saver_share" \
    "$(processor_share $((server_after - server_before)) "$seconds")" \
    "$(awk -v f="$frames" -v s="$seconds" 'BEGIN { printf "%.2f", f / s }')" \
    "$(awk -v f="$frames" -v c="$saver_share" -v s="$seconds" 'BEGIN { printf "%.2f", f ? 1000 * c * s / f : 0 }')" |
    tee -a "$results"
  kill "$pid" 2>/dev/null
  wait "$started" 2>/dev/null || true
}

echo "screen $size, software device, warm-up ${warmup} s, measured ${seconds} s, $(machine_line)"
for round in $(seq "$rounds"); do
  for index in "${!savers[@]}"; do
    label=$(saver_label "${savers[$index]}")/$(basename "${savers[$index]}") saver=$work/halvarn-$index
    measure "x11 xvfb ($label)" "$xvfb" "$saver /s" env HALVARN_RENDERER=software "$saver" /s
    measure "wayland xdg-shell ($label)" "$server_of_sway" "$saver /s" \
      as_user WAYLAND_DEBUG=client QT_QPA_PLATFORM=wayland HALVARN_RENDERER=software HALVARN_WAYLAND_SHELL=xdg "$saver" /s
    measure "wayland layer-shell ($label)" "$server_of_sway" "$saver /s" \
      as_user WAYLAND_DEBUG=client QT_QPA_PLATFORM=wayland HALVARN_RENDERER=software "$saver" /s
  done
done

field() { results_median "$results" "$@"; }
echo "medians over $rounds rounds (processor s/s of the saver and of the display server, frames a second, the" \
  "saver's processor ms a frame; the saver's s/s and ms a frame as multiples of X11's):"
for index in "${!savers[@]}"; do
  label=$(saver_label "${savers[$index]}")/$(basename "${savers[$index]}")
  x11=$(field "x11 xvfb ($label)" saver) x11_frame=$(field "x11 xvfb ($label)" ms/frame)
  for kind in "x11 xvfb" "wayland xdg-shell" "wayland layer-shell"; do
    key="$kind ($label)" saver_share=$(field "$kind ($label)" saver) frame=$(field "$kind ($label)" ms/frame)
    printf '  %-50s saver %.3f  server %.3f  fps %5.2f  ms/frame %6.2f  saver/x11 %.2f  frame/x11 %.2f\n' "$key" \
      "$saver_share" "$(field "$key" server)" "$(field "$key" fps)" "$frame" \
      "$(awk -v a="$saver_share" -v b="$x11" 'BEGIN { print (b > 0 ? a / b : 0) }')" \
      "$(awk -v a="$frame" -v b="$x11_frame" 'BEGIN { print (b > 0 ? a / b : 0) }')"
  done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
