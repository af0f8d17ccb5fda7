# Shared by the benchmark scripts: the build they measure and a private Xvfb screen to run it on.

# bench_prepare SIZE [TARGET]...: builds the saver, its pictures, the frame counter and the
# targets named; sets `counter`, and `savers` to the build's own saver when none was given;
# starts an Xvfb screen of SIZE (WxH) with a home and settings of its own, so nothing of the
# user's is read or disturbed, and removes both on exit. -noreset: the probe below must not
# leave the next client a resetting server.
bench_prepare() {
  halvarn_ensure_packages
  cmake -S "$HALVARN_ROOT" -B "$HALVARN_BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$HALVARN_BUILD" -j2 --target halvarn present_counter halvarn_pictures "${@:2}" >/dev/null
  ((${#savers[@]})) || savers=("$HALVARN_BUILD/bin/halvarn")
  counter="$HALVARN_BUILD/bin/present_counter"

  scratch=$(mktemp -d)
  local display=:$((100 + RANDOM % 800))
  Xvfb "$display" -screen 0 "${1}x24" +extension GLX -noreset -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null; rm -rf "$scratch"' EXIT
  export DISPLAY=$display HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch \
    LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}

# saver_label PATH: the build a saver comes from, as checkout/build, for lines that compare builds.
saver_label() {
  local build
  build=$(dirname "$(dirname "$1")")
  echo "$(basename "$(dirname "$build")")/$(basename "$build")"
}
