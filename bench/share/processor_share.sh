# Shared by the processor-share scripts: the project's helpers, a private display, their common
# options and reading a process's processor time.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/private_display.sh"
source "$(dirname "${BASH_SOURCE[0]}")/host_window.sh"

# bench_parse_options ARGUMENT...: sets `size`, `rounds`, `warmup` and `seconds` from --size WxH,
# --rounds N, --warmup S and --seconds S over the defaults the caller gave them; every
# --halvarn PATH adds a saver binary to `savers` (so a build from before a change can be
# measured in the same run). Anything else: the usage and status 2.
bench_parse_options() {
  while (($#)); do
    case "$1" in
      --size | --rounds | --warmup | --seconds)
        (($# >= 2)) || bench_usage
        printf -v "${1#--}" '%s' "$2"
        shift 2 ;;
      --halvarn)
        (($# >= 2)) || bench_usage
        savers+=("$(realpath "$2")")
        shift 2 ;;
      *) bench_usage ;;
    esac
  done
}

bench_usage() {
  echo "usage: $0 [--size WxH] [--rounds N] [--warmup S] [--seconds S] [--halvarn PATH]..." >&2
  exit 2
}

# results_median FILE KEY FIELD: the median of one figure over the lines "KEY: FIELD value ..."
# of FILE.
results_median() {
  grep -F "$2: " "$1" | awk -v f="$3" '{ for (i = 1; i < NF; i++) if ($i == f) print $(i + 1) }' | median
}

# process_ticks PID: the processor time of the process so far, all threads, user and system,
# in clock ticks (CLK_TCK a second).
process_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# processor_share TICKS SECONDS: processor seconds per second of TICKS over SECONDS.
processor_share() { awk -v t="$1" -v hz="$(getconf CLK_TCK)" -v s="$2" 'BEGIN { printf "%.3f", t / hz / s }'; }

# machine_line: the processor, its count and the load, for the figures' last line.
machine_line() {
  echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), $(nproc) processors," \
    "load $(cut -d' ' -f1-3 /proc/loadavg)"
}
