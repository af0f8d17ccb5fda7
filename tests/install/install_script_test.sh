#!/usr/bin/env bash
# scripts/install, then the installs the tests make from the same build directory, then
# scripts/install --uninstall: nothing of it is left, though the user's install_manifest.txt
# is never touched, a second prefix was installed too and a directory it shares holds a file
# of someone else. A writable prefix needs no sudo (a failing one stands in). An install that
# fails or is refused records nothing; files a package owns (a stand-in dpkg answers -S) are
# neither installed over nor removed, and the script says so.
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
# dpkg -S PATH...: the paths listed in owned.txt belong to the package "halvarn".
owned="$work/owned.txt"
: >"$owned"
cat >"$work/bin/dpkg" <<EOF
#!/bin/sh
[ "\$1" = -S ] || exit 2
shift
status=0
for path; do
  if grep -qxF -- "\$path" "$owned"; then echo "halvarn: \$path"; else echo "dpkg-query: no path found matching pattern \$path" >&2; status=1; fi
done
exit \$status
EOF
chmod +x "$work/bin/dpkg"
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


# Refused or failing installs: a prefix below a plain file, and for a user who is not root a
# prefix in a read-only directory (sudo refuses).
: >"$work/blocker"
refused=("$work/blocker/usr")
if (($(id -u) != 0)); then
  mkdir "$work/read-only"
  chmod 555 "$work/read-only"
  refused+=("$work/read-only/usr")
fi
for prefix in "${refused[@]}"; do
  if "$root/scripts/install" --no-build --prefix "$prefix" >"$work/refused.log" 2>&1; then
    fail "install in $prefix reports success"
  fi
  [[ ! -e "$work/record.txt" ]] || fail "refused install in $prefix left a record: $(cat "$work/record.txt")"
  rm -f "$work/record.txt"
done

# Package files: sky.jpg is the package's and on disk, the manual page is the package's and
# missing; flare.png becomes the package's after our install, as when the package is
# installed over it.
packaged="$work/packaged"
mkdir -p "$packaged/share/halvarn"
echo "the package's sky" >"$packaged/share/halvarn/sky.jpg"
printf '%s\n' "$packaged/share/halvarn/sky.jpg" "$packaged/share/man/man6/halvarn.6x" >"$owned"
"$root/scripts/install" --no-build --prefix "$packaged" >"$work/packaged.log" || { cat "$work/packaged.log"; exit 1; }
grep -qxF "Skipped $packaged/share/halvarn/sky.jpg: it belongs to the package halvarn" "$work/packaged.log" ||
  fail "no line says sky.jpg was skipped: $(cat "$work/packaged.log")"
[[ $(cat "$packaged/share/halvarn/sky.jpg") == "the package's sky" ]] || fail "the package's sky.jpg was replaced"
[[ ! -e "$packaged/share/man/man6/halvarn.6x" ]] || fail "the package's missing manual page was installed"
[[ -s "$packaged/share/halvarn/flare.png" ]] || fail "flare.png was not installed beside the package's files"
echo "$packaged/share/halvarn/flare.png" >>"$owned"
"$root/scripts/install" --uninstall >"$work/packaged.log" || { cat "$work/packaged.log"; exit 1; }
grep -qxF "Kept $packaged/share/halvarn/flare.png: it belongs to the package halvarn" "$work/packaged.log" ||
  fail "no line says flare.png was kept: $(cat "$work/packaged.log")"
left=$(cd "$packaged" && find . -mindepth 1 | sort | tr '\n' ' ')
[[ $left == "./share ./share/halvarn ./share/halvarn/flare.png ./share/halvarn/sky.jpg " ]] ||
  fail "after uninstalling beside package files, in $packaged: $left"
[[ $(cat "$packaged/share/halvarn/sky.jpg") == "the package's sky" ]] || fail "the package's sky.jpg was changed"

((failures == 0)) && echo "installed twice, uninstalled, nothing left; refusals recorded nothing; package files kept"
exit $((failures > 0))
