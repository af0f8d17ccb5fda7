#!/usr/bin/env bash
# halvarn.chm is the same from every build of the same pages once stamped with one moment, as
# the package build stamps it with SOURCE_DATE_EPOCH (chmcmd writes the time of day it runs);
# the stamped file still reads, and a file that is no .chm is refused and left as it was.
# Usage: reproducible_help_test.sh CHMCMD HALVARN_CHM_STAMP PAGES_DIR
set -euo pipefail
chmcmd=$1 stamp=$2 pages=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for build in one two; do
  cp -R "$pages" "$work/$build"
  (cd "$work/$build" && "$chmcmd" --no-html-scan halvarn.hhp >"$work/chmcmd.log" 2>&1) || { cat "$work/chmcmd.log"; exit 1; }
  # 1,700,000,000 s is 80,000 s into its day: 80,000,000 ms, 04 c4 b4 00 big-endian.
  "$stamp" "$work/$build/halvarn.chm" 1700000000 || fail "stamping build $build failed"
done
cmp "$work/one/halvarn.chm" "$work/two/halvarn.chm" || fail "two builds differ once stamped"
[[ $(od -A n -t x1 -j 16 -N 4 "$work/one/halvarn.chm" | tr -d ' ') == 04c4b400 ]] || fail "header stamp: $(od -A n -t x1 -j 16 -N 4 "$work/one/halvarn.chm")"
if command -v chmls >/dev/null; then
  # grep reads the whole listing: grep -q would leave chmls writing into a closed pipe, and under
  # pipefail its SIGPIPE reads as a listing without the page on a busy machine.
  chmls list "$work/one/halvarn.chm" 2>/dev/null | grep '/index.html$' >/dev/null || fail "the stamped file lists no index.html"
fi

printf 'ITSF but not a help file' >"$work/other"
cp "$work/other" "$work/other.before"
if "$stamp" "$work/other" 1700000000 2>"$work/refusal.txt"; then fail "a file that is no .chm was stamped"; fi
grep -q "is not a .chm" "$work/refusal.txt" || fail "refusal says: $(cat "$work/refusal.txt")"
cmp -s "$work/other" "$work/other.before" || fail "the refused file was changed"

((failures == 0)) && echo "stamped builds of the help are identical"
exit $((failures > 0))
