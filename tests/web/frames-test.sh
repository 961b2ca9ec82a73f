#!/usr/bin/env bash
# The frame tool built for WebAssembly, run by node, writes the same bytes as the Linux one:
# frames 100 and 300 of the window with the atlas sheet, and frame 30 of a 1920 x 1080 desktop.
#
#   tests/web/frames-test.sh WEB_BUILD LINUX_BUILD
set -euo pipefail
web_build=$1 linux_build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "web frames test: $*" >&2; exit 1; }

run_both() {
  local name=$1
  shift
  mkdir -p "$work/native-$name" "$work/web-$name"
  "$linux_build/run/deluge-frames" --out "$work/native-$name" "$@" ${atlas:+--atlas "$work/native-$name/atlas.png"}
  node --no-experimental-fetch "$web_build/run/deluge-frames.js" --out "$work/web-$name" "$@" \
    ${atlas:+--atlas "$work/web-$name/atlas.png"} || fail "the WebAssembly frame tool failed ($*)"
}
atlas=1 run_both window --frames 300 --every 100
atlas='' run_both desktop --frames 30 --every 30 --desktop 1920x1080
for file in window/frame-00100.png window/frame-00300.png window/atlas.png desktop/frame-00030.png; do
  name=${file%%/*} base=${file#*/}
  [ -s "$work/native-$name/$base" ] || fail "the Linux tool wrote no $file"
  cmp -s "$work/native-$name/$base" "$work/web-$name/$base" || fail "$file differs from the Linux tool's"
done
echo "web frames test: frames 100, 300, the atlas and frame 30 at 1920x1080 are the Linux tool's bytes"
