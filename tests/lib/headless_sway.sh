# Shared by the tests that run Halvarn under a headless sway: an unprivileged user (sway refuses
# to run as root), its runtime directory, sway on the pixman renderer, and running commands as
# that user in its session.
#
# headless_sway_start NAME CONFIG_LINE...: makes the work directory $work and the runtime
# directory $runtime, as root a user of this run's own ($user, halvarn-NAME-PID), and starts
# sway with the config lines; sets $display, $swaysock and $sway_pid once sway's sockets are
# there. headless_sway_stop ends sway and whatever the test user still runs, removes the user
# and the work directory; call it from the test's EXIT trap.
# as_user COMMAND...: runs COMMAND as that user in the session, with a clean environment (the
# sanitized build's options included).
# headless_sway_test LOG TOOL...: a test's set-up: skips it (exit 77) when a TOOL is missing,
# stops sway on exit, and on a failure names the line and shows the end of sway's log and of
# $work/LOG (a glob is allowed).
# sky_shown OUTPUT: a capture of the output (grim) is the sky: bright enough (not sway's empty
# black background) and bluer than red (sky and cloud in daylight).

source "$(dirname "${BASH_SOURCE[0]}")/sanitizer_environment.sh"
source "$(dirname "${BASH_SOURCE[0]}")/wait_for.sh"

work=
user=$(id -un)
created_user=false
sway_pid=
display=
swaysock=

as_user() {
  local run=()
  [[ $(id -u) -eq 0 ]] && run=(runuser -u "$user" --)
  "${run[@]}" env -i HOME="$work/home" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$runtime" \
    WAYLAND_DISPLAY="${display:-}" SWAYSOCK="${swaysock:-}" LIBGL_ALWAYS_SOFTWARE=1 "${sanitizer[@]}" "$@"
}

headless_sway_test() {
  local log=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  trap 'set +e; headless_sway_stop' EXIT
  trap 'echo "FAILED at line $LINENO: $BASH_COMMAND"; tail -n 20 "$work/sway.log" "$work"/'"$log"' 2>/dev/null' ERR
}

headless_sway_start() {
  local name=$1
  shift
  work=$(mktemp -d "/tmp/halvarn-$name.XXXXXX")
  chmod 755 "$work"
  if [[ $(id -u) -eq 0 ]]; then
    # A user of this run's own: one shared between runs is removed by whichever ends first.
    user=halvarn-$name-$$
    useradd --system --no-create-home --home-dir "$work" --shell /usr/sbin/nologin "$user"
    created_user=true
  fi
  runtime="$work/runtime"
  mkdir -m 700 "$runtime" "$work/home"
  [[ $(id -u) -eq 0 ]] && chown "$user" "$runtime" "$work/home"
  # Sway's control socket where swaymsg finds it (sway takes the name from SWAYSOCK too).
  swaysock="$runtime/sway-ipc.sock"
  printf '%s\n' "$@" "xwayland disable" >"$work/sway.conf"
  as_user WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c "$work/sway.conf" \
    >"$work/sway.log" 2>&1 &
  sway_pid=$!
  wait_for 20 headless_sway_sockets_present
  display=$(basename "$(compgen -G "$runtime/wayland-[0-9]" | head -n 1)")
}

headless_sway_sockets_present() { compgen -G "$runtime/wayland-[0-9]" >/dev/null && test -S "$swaysock"; }

headless_sway_stop() {
  [[ -n "$sway_pid" ]] && kill "$sway_pid" 2>/dev/null && wait "$sway_pid" 2>/dev/null
  # Whatever the test user still runs (a saver that did not end), and only that.
  $created_user && pkill -KILL -u "$user" 2>/dev/null && sleep 0.2
  $created_user && userdel "$user"
  [[ -n "$work" ]] && rm -rf "$work"
}

sky_shown() {
  as_user grim -o "$1" "$runtime/$1-sky.png" || return 1
  local means
  means=$(convert "$runtime/$1-sky.png" -format '%[fx:mean] %[fx:mean.r] %[fx:mean.b]' info:)
  awk '{ exit !($1 > 0.25 && $3 > $2 + 0.02) }' <<<"$means"
}
