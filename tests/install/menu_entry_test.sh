#!/usr/bin/env bash
# The menu entry's StartupWMClass is the class the setup dialog's window really gets, so a
# desktop shows the dialog under the entry that started it; the window carries an icon, Halvarn's
# own from the build tree (no theme here has one). CTest runs this under an X
# server of its own, so the dialog disturbs no other test.
# Usage: menu_entry_test.sh SOURCE_DIR HALVARN
set -euo pipefail
source_dir=$1 saver=$2

expected=$(sed -n 's/^StartupWMClass=//p' "$source_dir/data/halvarn-settings.desktop.in")
[[ -n "$expected" ]] || { echo "FAIL: the menu entry has no StartupWMClass"; exit 1; }

work=$(mktemp -d)
pid=
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../lib/wait_for.sh"
wait_for 10 xdpyinfo >/dev/null 2>&1 || { echo "FAIL: no X server"; exit 1; }

# No arguments: the setup dialog, over settings of its own.
XDG_CONFIG_HOME="$work" QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 "$saver" &
pid=$!
# The second string of WM_CLASS is the class; every top level of the process carries it.
window_class() {
  local window
  window=$(xdotool search --pid "$pid" 2>/dev/null | head -1)
  [[ -n "$window" ]] && class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS([A-Z_]*) = "[^"]*", "\([^"]*\)"$/\1/p')
  [[ -n "${class:-}" ]]
}
wait_for 30 window_class || { echo "FAIL: the setup dialog showed no window"; exit 1; }
[[ "$class" == "$expected" ]] || { echo "FAIL: the dialog's window class is \"$class\", the menu entry says \"$expected\""; exit 1; }
# _NET_WM_ICON as numbers: width, height, then that many ARGB pixels, for each size offered.
has_icon() {
  local window
  for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [[ $(xprop -id "$window" -f _NET_WM_ICON 32c _NET_WM_ICON | head -c 100) == "_NET_WM_ICON(CARDINAL) = "[1-9]* ]] && return 0
  done
  return 1
}
wait_for 30 has_icon || { echo "FAIL: the dialog's window has no icon"; exit 1; }
echo "the dialog's window class is $class, as the menu entry says, and it has an icon"
