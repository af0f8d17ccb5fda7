# Shared by the benchmark scripts: a plain window covering the screen, as XScreenSaver's daemon
# makes one for each saver it runs.

# host_window_create SIZE: sets `host_window` to the id of a new window of SIZE (WxH) at the top
# left. xev's default event mask takes over its children's map requests (and never grants
# them), so it selects keyboard events only.
host_window_create() {
  xev -event keyboard -geometry "${1}+0+0" -name halvarn-host >"$scratch/xev.log" 2>&1 &
  for _ in $(seq 50); do grep -q "^Outer window is" "$scratch/xev.log" && break; sleep 0.1; done
  host_window=$(awk '/^Outer window is/ {sub(",", "", $4); print $4; exit}' "$scratch/xev.log")
}

# median: the median of the numbers on standard input, one a line (nothing for none).
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
