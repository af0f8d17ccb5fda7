#!/usr/bin/env bash
# What loading the saver costs before its main: processor time and page faults of
# `halvarn --help` (which loads every library and ends in main), beside empty programs that
# link Qt's Core, then Gui, then Widgets, then each further library that the saver names (its
# DT_NEEDED list) and those three do not load already, alone on top of them, so each line
# shows what one library adds; and the dynamic loader's own figures for the saver
# (LD_DEBUG=statistics). No display is needed.
#
#   bench/load_cost.sh [--runs N] [--halvarn PATH]...
#
# Medians over the runs, interleaved so that the machine's drift spreads evenly; processor
# time from perf stat's task-clock. The machine's load is on the last line.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/share/private_display.sh"
source "$(dirname "${BASH_SOURCE[0]}")/share/host_window.sh"

runs=21 savers=()
while (($#)); do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --halvarn) savers+=("$2"); shift 2 ;;
    *) echo "usage: $0 [--runs N] [--halvarn PATH]..." >&2; exit 2 ;;
  esac
done
command -v perf >/dev/null || { echo "$0: needs perf (linux-perf)" >&2; exit 2; }
if ((${#savers[@]} == 0)); then
  halvarn_ensure_packages
  cmake -S "$HALVARN_ROOT" -B "$HALVARN_BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$HALVARN_BUILD" -j2 --target halvarn >/dev/null
  savers=("$HALVARN_BUILD/bin/halvarn")
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
echo 'int main(void) { return 0; }' >"$scratch/empty.c"
# stub NAME LIBRARY...: an empty program that loads the libraries named (sonames).
stub() {
  local name=$1 flags=()
  shift
  for library in "$@"; do flags+=("-l:$library"); done
  cc -O2 "$scratch/empty.c" -o "$scratch/$name" -Wl,--no-as-needed "${flags[@]}"
}

qt=(libQt6Core.so.6 libQt6Gui.so.6 libQt6Widgets.so.6)
labels=() commands=()
stub none && labels+=("no library") && commands+=("$scratch/none")
for i in 0 1 2; do
  stub "qt$i" "${qt[@]:0:i+1}" && labels+=("${qt[*]:0:i+1}") && commands+=("$scratch/qt$i")
done
# Each further library of the first saver's that Qt's three do not load already, alone on
# top of them.
qt_loads=$(ldd "$scratch/qt2" | awk '{ print $1 }')
while read -r library; do
  grep -qxF "$library" <<<"$qt_loads" && continue
  stub "extra_$library" "${qt[@]}" "$library" && labels+=("Qt + $library") && commands+=("$scratch/extra_$library")
done < <(readelf -d "${savers[0]}" | awk '/NEEDED/ { gsub(/[][]/, "", $5); print $5 }')
for saver in "${savers[@]}"; do labels+=("$(saver_label "$(readlink -f "$saver")") --help"); commands+=("$saver --help"); done

for run in $(seq "$runs"); do
  for i in "${!commands[@]}"; do
    # shellcheck disable=SC2086 # the saver's command carries its argument
    perf stat -x, -e task-clock,page-faults ${commands[i]} 2>&1 >/dev/null |
      awk -F, -v i="$i" '$3 == "task-clock" { t = $1 } $3 == "page-faults" { f = $1 } END { print i, t, f }' >>"$scratch/runs"
  done
done
echo "Load to main, medians of $runs runs: processor ms, 4 KiB page faults, libraries loaded"
for i in "${!commands[@]}"; do
  binary=${commands[i]%% *}
  printf '  %-58s %7s ms %6s faults %3s libraries\n' "${labels[i]}" \
    "$(awk -v i="$i" '$1 == i { print $2 }' "$scratch/runs" | median)" \
    "$(awk -v i="$i" '$1 == i { print $3 }' "$scratch/runs" | median)" \
    "$(ldd "$binary" | grep -c '=>')"
done
for saver in "${savers[@]}"; do
  echo "$(saver_label "$(readlink -f "$saver")"): the dynamic loader's figures for --help"
  LD_DEBUG=statistics "$saver" --help 2>&1 >/dev/null | sed -n 's/^ *[0-9]*: *//p' | sed 's/^[[:space:]]*//' |
    grep -E '^(total startup|time needed for relocation|number of (relative )?relocations:)' | sed 's/^/  /'
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
