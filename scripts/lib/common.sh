# Shared by scripts/run, scripts/test, scripts/install and scripts/package: install what is missing, then configure and build.
set -euo pipefail

HALVARN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
HALVARN_BUILD="${HALVARN_BUILD:-$HALVARN_ROOT/build}"

# What building the product needs (scripts/install, and Build-Depends in debian/control).
HALVARN_BUILD_PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  libgl-dev libegl-dev
  libjpeg62-turbo-dev libpng-dev zlib1g-dev
  libxcb1-dev libxcb-shm0-dev
)
# Everything scripts/run and scripts/test need: the product, halvarn.chm, the tests and benchmarks.
HALVARN_PACKAGES=(
  "${HALVARN_BUILD_PACKAGES[@]}" ccache libgl1-mesa-dri
  libx11-dev libxcb-xfixes0-dev libxcb-damage0-dev
  xdg-utils fp-utils-3.2.2
  libgtest-dev libbenchmark-dev
  xvfb xauth x11-utils x11-xserver-utils xdotool imagemagick
  xscreensaver desktop-file-utils libxml2-utils man-db
  weston qt6-wayland xwayland sway swayidle wtype
)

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

# halvarn_ensure_packages [PACKAGE...]: installs those missing (default: HALVARN_PACKAGES).
halvarn_ensure_packages() {
  local wanted=("$@") missing=()
  ((${#wanted[@]})) || wanted=("${HALVARN_PACKAGES[@]}")
  for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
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
