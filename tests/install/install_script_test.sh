#!/usr/bin/env bash
# scripts/install, then the installs the tests make from the same build directory, then
# scripts/install --uninstall: nothing of it is left, though the user's install_manifest.txt
# is never touched, a second prefix was installed too and a directory it shares holds a file
# of someone else. A writable prefix needs no sudo (a failing one stands in).
# Usage: install_script_test.sh SOURCE_DIR BUILD_DIR CMAKE
set -euo pipefail
root=$1 build=$2 cmake_command=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir "$work/bin"
printf '#!/bin/sh\necho "sudo was called: $*" >&2\nexit 1\n' >"$work/bin/sudo"
chmod +x "$work/bin/sudo"
export PATH="$work/bin:$PATH" HALVARN_INSTALL_BUILD="$build" HALVARN_INSTALL_RECORD="$work/record.txt"
manifest="$build/install_manifest.txt"
manifest_before=$(cat "$manifest" 2>/dev/null || echo "(none)")

first="$work/opt/halvarn 1"  # neither directory exists yet
second="$work/usr"
mkdir -p "$second/share/applications"
: >"$second/share/applications/other.desktop"

"$root/scripts/install" --no-build --prefix "$first" >"$work/install.log" || { cat "$work/install.log"; exit 1; }
[[ -x "$first/libexec/xscreensaver/halvarn" && -s "$first/share/halvarn/sky.jpg" ]] || fail "not installed in $first"
"$cmake_command" --install "$build" --prefix "$work/test prefix" --component halvarn >/dev/null
"$root/scripts/install" --no-build --prefix "$second" >>"$work/install.log" || { cat "$work/install.log"; exit 1; }
"$root/scripts/install" --uninstall >"$work/uninstall.log" || { cat "$work/uninstall.log"; exit 1; }

[[ $(cat "$manifest" 2>/dev/null || echo "(none)") == "$manifest_before" ]] || fail "$manifest was changed"
[[ ! -e "$work/opt" ]] || fail "left behind: $(find "$work/opt")"
left=$(cd "$second" && find . -mindepth 1 | sort | tr '\n' ' ')
[[ $left == "./share ./share/applications ./share/applications/other.desktop " ]] || fail "in $second: $left"
[[ ! -e "$work/record.txt" ]] || fail "the record outlives the uninstall"
[[ -x "$work/test prefix/libexec/xscreensaver/halvarn" ]] || fail "the test's own install was removed"
if "$root/scripts/install" --uninstall >/dev/null 2>&1; then fail "a second --uninstall reports success"; fi

((failures == 0)) && echo "installed twice, uninstalled, nothing left"
exit $((failures > 0))
