# Shared by scripts/run, scripts/test, scripts/install and scripts/package: install what is missing, then configure and build.
set -euo pipefail

HALVARN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
HALVARN_BUILD="${HALVARN_BUILD:-$HALVARN_ROOT/build}"

# What building the product needs: a compiler, and the Build-Depends of debian/control (the
# one list of them, read from there; debhelper only builds the package).
mapfile -t HALVARN_BUILD_PACKAGES < <(
  echo build-essential
  sed -n '/^Build-Depends:/,/^[^ ]/{s/^Build-Depends://;/^[^ ]/d;p}' "$HALVARN_ROOT/debian/control" |
    tr ',' '\n' | sed 's/([^)]*)//g; s/\[[^]]*\]//g; s/|.*//; s/[[:space:]]//g' | grep -v -e '^$' -e '^debhelper'
)
# What scripts/run needs besides: a build cache, software OpenGL, the opener of the help and
# the link, Qt on Wayland, and a virtual X server to draw off-screen on when there is no display.
HALVARN_RUN_PACKAGES=(
  "${HALVARN_BUILD_PACKAGES[@]}" ccache libgl1-mesa-dri xdg-utils qt6-wayland xvfb xauth
)
# What only the tests and benchmarks need.
HALVARN_TEST_PACKAGES=(
  libxcb-xfixes0-dev libxcb-damage0-dev
  libgtest-dev libbenchmark-dev
  x11-utils x11-xserver-utils xdotool imagemagick
  xscreensaver desktop-file-utils libxml2-utils man-db
  weston xwayland sway swayidle wtype grim
)
# Everything scripts/test needs.
HALVARN_PACKAGES=("${HALVARN_RUN_PACKAGES[@]}" "${HALVARN_TEST_PACKAGES[@]}")

# halvarn_sudo COMMAND...: as root runs it directly; otherwise through sudo, when there is one.
halvarn_sudo() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "Not root and no sudo: cannot run $*" >&2
    return 1
  fi
}

# halvarn_missing_packages PACKAGE...: prints those not installed, one a line.
halvarn_missing_packages() {
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || echo "$package"
  done
}

# halvarn_ensure_packages [PACKAGE...]: installs those missing (default: HALVARN_PACKAGES).
halvarn_ensure_packages() {
  local wanted=("$@") missing=()
  ((${#wanted[@]})) || wanted=("${HALVARN_PACKAGES[@]}")
  mapfile -t missing < <(halvarn_missing_packages "${wanted[@]}")
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    halvarn_sudo apt-get update -qq
    halvarn_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# halvarn_build [extra cmake arguments...]
halvarn_build() {
  cmake -S "$HALVARN_ROOT" -B "$HALVARN_BUILD" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$HALVARN_BUILD" -j"$(nproc)"
}
