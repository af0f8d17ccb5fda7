#!/usr/bin/env bash
# A clean `cmake --install` into a temporary prefix (with a space in it) holds what the hosts
# need: the saver, its data files and help under share/halvarn, its description for
# XScreenSaver's settings program with controls whose options the saver accepts, its manual
# page, a valid menu entry that opens the installed saver's setup dialog, and the saver's entry
# for MATE's screen saver chooser, both with the icon the install puts in the hicolor theme. Installing the component writes install_manifest_halvarn.txt,
# never the build directory's install_manifest.txt of the user's own installs.
# Usage: install_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake_command=$1 build=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/pre fix"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$cmake_command" --install "$build" --prefix "$prefix" --component halvarn >"$work/install.log" || { cat "$work/install.log"; exit 1; }

saver="$prefix/libexec/xscreensaver/halvarn"
[[ -x "$saver" ]] || fail "no executable saver at $saver"
for data in sky.jpg flare.png halvarn.chm help/index.html help/settings.html help/help.css; do
  [[ -s "$prefix/share/halvarn/$data" ]] || fail "$data is not in share/halvarn"
done
[[ $(ls "$prefix/libexec/xscreensaver") == halvarn ]] || fail "libexec/xscreensaver holds more than the saver"

# The description: well-formed, named halvarn, run as "halvarn --root", with a label and a text.
xml="$prefix/share/xscreensaver/config/halvarn.xml"
if xmllint --noout "$xml"; then
  [[ $(xmllint --xpath 'string(/screensaver/@name)' "$xml") == halvarn ]] || fail "description not named halvarn"
  [[ $(xmllint --xpath 'string(/screensaver/command/@arg)' "$xml") == --root ]] || fail "command is not --root"
  [[ -n $(xmllint --xpath 'string(/screensaver/@_label)' "$xml") ]] || fail "no label"
  [[ $(xmllint --xpath 'string(/screensaver/_description)' "$xml") == *[[:alpha:]]* ]] || fail "no description"
  [[ $(xmllint --xpath 'string(/screensaver/@gl)' "$xml") == yes ]] || fail "not marked gl=\"yes\""
else
  fail "$xml is missing or not well-formed"
fi

# The manual page, where `man` finds it under the prefix, renders without warnings.
page="$prefix/share/man/man6/halvarn.6x"
if [[ -s "$page" ]]; then
  rendered=$(MANWIDTH=80 man --warnings -l "$page" 2>"$work/man.log") || fail "man -l $page failed"
  [[ -s "$work/man.log" ]] && fail "man warns: $(cat "$work/man.log")"
  for section in NAME SYNOPSIS OPTIONS SETTINGS FILES "EXIT STATUS" EXAMPLES; do
    grep -q "^$section" <<<"$rendered" || fail "the manual page has no $section"
  done
  [[ $(MANPATH="$prefix/share/man" man -w halvarn) == "$page" ]] || fail "man halvarn does not find $page"
else
  fail "no manual page at $page"
fi

# The menu entry: valid, and it starts the installed saver with no arguments (the setup dialog).
desktop="$prefix/share/applications/halvarn-settings.desktop"
desktop-file-validate "$desktop" || fail "$desktop does not validate"
grep -qx 'Name=Halvarn settings' "$desktop" || fail "menu entry not named \"Halvarn settings\""
grep -qxF "Exec=\"$saver\"" "$desktop" || fail "Exec does not name $saver: $(grep ^Exec= "$desktop")"
grep -qx 'StartupWMClass=halvarn' "$desktop" || fail "menu entry without the dialog's window class"
# The saver's entry for MATE's screen saver chooser: valid, and it runs the saver in host mode.
chooser="$prefix/share/applications/screensavers/halvarn.desktop"
desktop-file-validate "$chooser" || fail "$chooser does not validate"
grep -qxF "Exec=\"$saver\" --root" "$chooser" || fail "chooser Exec: $(grep ^Exec= "$chooser")"
grep -qxF "TryExec=$saver" "$chooser" || fail "chooser TryExec: $(grep ^TryExec= "$chooser")"
# Both entries show Halvarn's own icon, installed in the hicolor theme at the sizes menus ask for.
for entry in "$desktop" "$chooser"; do
  grep -qx 'Icon=halvarn' "$entry" || fail "$entry: $(grep ^Icon= "$entry" || echo "no Icon")"
done
icons="$prefix/share/icons/hicolor"
for size in 16 22 24 32 48 64 128 256; do
  png="$icons/${size}x$size/apps/halvarn.png"
  [[ -s "$png" && $(identify -format '%wx%h' "$png" 2>&1) == "${size}x$size" ]] || fail "no ${size}x$size icon at $png"
done
xmllint --noout "$icons/scalable/apps/halvarn.svg" || fail "no well-formed scalable icon"

# The installed saver runs (nothing missing at run time) and answers a host's command line
# without a window, or without a display, with a reason and status 1.
expect_refusal() {
  local reason=$1 message status
  shift
  set +e
  message=$(env -u XSCREENSAVER_WINDOW -u DISPLAY "$@" 2>&1 >/dev/null)
  status=$?
  set -e
  [[ $status -eq 1 && $message == *"$reason"* ]] || fail "installed saver, $*: status $status, \"$message\""
}
expect_refusal XSCREENSAVER_WINDOW "$saver" --root
expect_refusal "cannot open the X display" XSCREENSAVER_WINDOW=0x400001 "$saver" --root

# Every option a control of the description can pass, sliders at both ends, is one the
# saver accepts: it gets as far as looking for the display.
mapfile -t options < <(xmllint --xpath '//@arg-set | //@arg-unset' "$xml" | sed 's/^ *arg-[a-z]*="\(.*\)"$/\1/')
while IFS='|' read -r arg low high; do
  options+=("${arg//%/$low}" "${arg//%/$high}")
done < <(xmllint --xpath '//number' "$xml" | tr '\n' ' ' | grep -o '<number[^>]*>' |
         sed 's/.* arg="\([^"]*\)".* low="\([^"]*\)".* high="\([^"]*\)".*/\1|\2|\3/')
((${#options[@]} >= 20)) || fail "only ${#options[@]} control options found in $xml"
for option in "${options[@]}"; do
  # shellcheck disable=SC2086 # an option and its value are two words
  expect_refusal "cannot open the X display" XSCREENSAVER_WINDOW=0x400001 "$saver" --root $option
done

((failures == 0)) && echo "install holds what the hosts need"
exit $((failures > 0))
