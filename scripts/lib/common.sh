# Shared by scripts/run, scripts/test and scripts/install: install what is missing, then configure and build.
set -euo pipefail

HALVARN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
HALVARN_BUILD="${HALVARN_BUILD:-$HALVARN_ROOT/build}"

HALVARN_PACKAGES=(
  build-essential cmake pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  libgl-dev libegl-dev libgl1-mesa-dri
  libjpeg62-turbo-dev libpng-dev zlib1g-dev
  libx11-dev libxcb1-dev libxcb-xfixes0-dev libxcb-damage0-dev
  xdg-utils fp-utils-3.2.2
  libgtest-dev libbenchmark-dev
  xvfb xauth x11-utils x11-xserver-utils xdotool imagemagick
  xscreensaver desktop-file-utils libxml2-utils
)

halvarn_ensure_packages() {
  local missing=()
  for package in "${HALVARN_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# halvarn_build [extra cmake arguments...]
halvarn_build() {
  cmake -S "$HALVARN_ROOT" -B "$HALVARN_BUILD" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$HALVARN_BUILD" -j"$(nproc)"
}
