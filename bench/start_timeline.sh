#!/usr/bin/env bash
# Where the time goes from exec to the first frame: probes (uprobes, so root and perf) on the
# saver's own start-up steps, timed from the kernel's exec of the saver, on one Xvfb screen,
# with the start to first frame that bench/first_frame.sh measures beside them. With --dialog,
# the setup dialog instead: its construction, the first window mapped (libxcb's map request),
# the preview's view made on the preview frame's first paint, and the preview's first frame,
# with the dialog's appearing and the preview's frame as bench/first_frame.sh sees them.
#
#   bench/start_timeline.sh [--size WxH] [--runs N] [--host-mode | --dialog] [--renderer software|opengl] [--halvarn PATH]
#
# Each step is printed as the medians over the runs of its start and end in milliseconds
# since exec (first call only), in the order of the first run: main (after the dynamic
# loader), the X11 query that starts the pictures before Qt (builds that have it), Qt's
# start, the pictures' preparations (each on its own thread), the view's window made and
# shown, its buffer made and faulted in on a thread of its own (builds that have it), the
# scene set-up
# (the window is mapped and exposed when it starts) with its device, glare texture and sky
# image, the first frame with its cloud texture, sun cover and present, and the application's
# hand-over to Qt's accessibility bridge after it (builds that defer it; listed only when it
# comes before the counter ends the saver). The machine's load is on the last line.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/share/private_display.sh"
source "$(dirname "${BASH_SOURCE[0]}")/share/host_window.sh"

size=1920x1080 runs=5 savers=() mode=/s renderer=software
while (($#)); do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --host-mode) mode=host; shift ;;
    --dialog) mode=dialog; shift ;;
    --renderer) renderer=$2; shift 2 ;;
    --halvarn) savers+=("$2"); shift 2 ;;
    *) echo "usage: $0 [--size WxH] [--runs N] [--host-mode | --dialog] [--renderer software|opengl] [--halvarn PATH]" >&2; exit 2 ;;
  esac
done
[[ $EUID -eq 0 ]] || { echo "$0: uprobes need root" >&2; exit 2; }
command -v perf >/dev/null || { echo "$0: needs perf (linux-perf)" >&2; exit 2; }

bench_prepare "$size"
saver=$(readlink -f "${savers[0]}")
args=(/s) timing=--first
if [[ $mode == host ]]; then
  host_window_create "$size"
  args=(--root --window-id "$host_window")
elif [[ $mode == dialog ]]; then
  args=() timing=--dialog
fi
xcb=$(ldd "$saver" | awk '$1 == "libxcb.so.1" { print $3 }')

symbols=$(nm "$saver")
tracing=/sys/kernel/tracing
group=halvarn_start_$$
# offset_of SYMBOL [BINARY]: the file offset of a symbol of the saver or of a library given
# (position independent: address minus its segment's).
offset_of() {
  local address type offset start _ size binary=${2:-$saver}
  [[ -n $1 ]] || return 1
  if [[ $binary == "$saver" ]]; then
    address=$(awk -v s="$1" '$3 == s && !found { print $1; found = 1 }' <<<"$symbols")
  else
    address=$(nm -D --defined-only "$binary" | awk -v s="$1" '$3 == s && !found { print $1; found = 1 }')
  fi
  [[ -n $address ]] || return 1
  while read -r type offset start _ _ size _; do
    [[ $type == LOAD ]] || continue
    if ((16#$address >= start && 16#$address < start + size)); then
      printf '0x%x\n' $((16#$address - start + offset))
      return 0
    fi
  done < <(readelf -lW "$binary")
  return 1
}
# probe NAME SYMBOL-PATTERN: entry and return probes on the first defined function that matches.
probe() {
  local symbol offset
  symbol=$(awk -v p="$2" '$2 ~ /^[TtW]$/ && $3 ~ p && $3 !~ /cold/ && !found { print $3; found = 1 }' <<<"$symbols")
  offset=$(offset_of "$symbol") || { echo "no function $2 in $saver" >&2; return; }
  echo "p:$group/$1 $saver:$offset" >>"$tracing/uprobe_events"
  echo "r:$group/${1}_end $saver:$offset" >>"$tracing/uprobe_events"
}
# library_probe NAME LIBRARY SYMBOL: an entry probe on a library's exported function.
library_probe() {
  local offset
  offset=$(offset_of "$3" "$2") || { echo "no function $3 in $2" >&2; return; }
  echo "p:$group/$1 $2:$offset" >>"$tracing/uprobe_events"
}
remove_probes() {
  grep "^[pr]:$group/" "$tracing/uprobe_events" | cut -d' ' -f1 | cut -d: -f2 |
    while read -r event; do echo "-:$event" >>"$tracing/uprobe_events"; done
}
trap 'remove_probes; kill $xvfb 2>/dev/null; rm -rf "$scratch"' EXIT
probe main '^main$'
probe early_pictures '^_ZN7halvarn23PreparePicturesBeforeQt'
probe qt_start 'StartQtApplicationI12QApplication'
probe qt_gui_start 'StartQtApplicationI15QGuiApplication'
probe prepare_glare 'PrepareTexturePicture'
probe prepare_sky '^_ZN7halvarn21PrepareSurfacePicture'
if [[ $mode == dialog ]]; then
  probe dialog '^_ZN7halvarn9CSetupDlgC[12]'
  library_probe window_map "$xcb" xcb_map_window
  probe preview_paint '^_ZN7halvarn14CPreviewStatic10paintEvent'
fi
probe create_view '^_ZN7halvarn9CSaverWnd10CreateView'
probe buffer_image '^_ZN7halvarn11FrameCanvas14PrefaultBuffer'
probe buffer_prefault '^_ZN7halvarn18PrefaultForWriting'
probe scene_set_up '^_ZN7halvarn9InitScene'
probe device '^_ZN7halvarn17CreateSceneDevice'
# Inside the set-up: the cloud fields' construction and the glare's levels taken by the texture.
probe cloud_field '^_ZN7halvarn11CCloudFieldC2'
probe adopt_levels '^_ZN7halvarn11SoftTexture11AdoptLevels'
# The prepared picture by reference to a constant in older builds, by rvalue reference now.
probe glare_texture '^_ZN7halvarn18LoadPictureTextureERNS_6DeviceE(RK|O)NS_15PreparedPicture'
probe sky_image '^_ZN7halvarn12LoadSkyImage'
probe first_frame '^_ZN7halvarn11RenderFrame'
# Inside the first frame: the cloud texture's shading (waiting for the field first, when it
# is still being made), the sun cover's read-back, then the present.
probe cloud_texture '^_ZN7halvarn11CCloudField13UpdateTexture'
probe field_wait '^_ZN7halvarn11CCloudField12WaitForField'
probe sun_cover '^_ZN7halvarn15MeasureSunCover'
if [[ $renderer == software ]]; then probe present '^_ZN7halvarn10SoftDevice7PresentEv'; else probe present '^_ZN7halvarn8GlDevice7PresentEv'; fi
# After the first exposure's handling: the application handed to Qt's accessibility bridge,
# which exec() would otherwise do before the first event (builds that defer it). It follows
# the first frame, so the counter often ends the saver before it.
probe accessibility 'HandRootOver'

for run in $(seq "$runs"); do
  first=$(perf record -q -k CLOCK_MONOTONIC -e "$group:*" -e sched:sched_process_exec -a -o "$scratch/perf.data" -- \
    env HALVARN_RENDERER="$renderer" "$counter" "$timing" "$saver" "${args[@]}" 2>/dev/null | tr '\n' ' ')
  echo "run $run: first frame $first"
  # One line a step: "run step start end", milliseconds since exec, the first call of each.
  # Recorded machine-wide: only the probes of the first process seen to start, timed from
  # its own exec, so that another halvarn running meanwhile (the same build's, or one
  # started earlier) changes nothing.
  perf script -i "$scratch/perf.data" -F comm,pid,time,event 2>/dev/null | awk -v run="$run" -v first="$first" '
    $4 ~ /sched_process_exec/ && $1 == "halvarn" && !($2 in exec) { exec[$2] = $3 + 0 }
    $4 ~ /^halvarn_start_/ && ($2 in exec) && (saver == "" || saver == $2) {
      saver = $2
      name = $4; sub(/^[^:]*:/, "", name); sub(/:$/, "", name)
      end = sub(/_end$/, "", name)
      if (!(name in seen)) { seen[name] = 1; order[++n] = name }
      at = ($3 - exec[$2]) * 1000
      if (end) { if (!(name in stop)) stop[name] = at } else if (!(name in start)) start[name] = at
    }
    # A step still running when the frame is seen (main) has no end.
    END { for (i = 1; i <= n; ++i) printf "%d %s %.1f %s\n", run, order[i], start[order[i]],
            order[i] in stop ? sprintf("%.1f", stop[order[i]]) : "-"
          # Two lines for the dialog: start to its appearing, and from there to the frame.
          split(first, f, " ")
          if (f[6] == "") printf "%d first_frame_seen 0 %s\n", run, f[1]
          else printf "%d dialog_seen 0 %s\n%d preview_frame_seen 0 %s\n", run, f[1], run, f[1] + f[6] }' >>"$scratch/steps"
done
echo "$(basename "$saver") ${args[*]} on the $renderer device, $size, medians of $runs runs, ms since exec (start - end):"
awk '$1 == 1 { print $2 }' "$scratch/steps" | while read -r step; do
  starts=$(awk -v s="$step" '$2 == s { print $3 }' "$scratch/steps" | median)
  ends=$(awk -v s="$step" '$2 == s && $4 != "-" { print $4 }' "$scratch/steps" | median)
  printf '  %-17s %8s - %8s\n' "$step" "$starts" "${ends:--}"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
