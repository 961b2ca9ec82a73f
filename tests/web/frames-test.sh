#!/usr/bin/env bash
# The frame tool built for WebAssembly, run by node, writes the same bytes as the Linux one:
# frames 100 and 300 of the window with the atlas sheet, frame 30 of a 1920 x 1080 desktop, and
# frame 100 of the rain with a look of its own (a message, the glyphs "01", a colour), and the
# picture layer filled from a lossy WebP (libwebp built for WebAssembly decodes as the Linux one).
# Its folder holds the site's fonts, the subsets; a copy of it with the whole fonts beside them,
# which it then takes, draws the window's frames alike.
#
#   tests/web/frames-test.sh WEB_BUILD LINUX_BUILD
set -euo pipefail
web_build=$1 linux_build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "web frames test: $*" >&2; exit 1; }

# run_both NAME WEB_RUN_FOLDER ARGUMENTS...
run_both() {
  local name=$1 web_run=$2
  shift 2
  mkdir -p "$work/native-$name" "$work/web-$name"
  "$linux_build/run/deluge-frames" --out "$work/native-$name" "$@" ${atlas:+--atlas "$work/native-$name/atlas.png"} \
    ${layer:+--picture-layer "$work/native-$name/layer.png"}
  node --no-experimental-fetch "$web_run/deluge-frames.js" --out "$work/web-$name" "$@" \
    ${atlas:+--atlas "$work/web-$name/atlas.png"} ${layer:+--picture-layer "$work/web-$name/layer.png"} ||
    fail "the WebAssembly frame tool failed ($*)"
}
cp -a "$web_build/run" "$work/whole-fonts"
node -e '
  const [site, fonts] = process.argv.slice(1);
  const fs = require("fs");
  const table = JSON.parse(fs.readFileSync(`${site}/deluge-fonts-data.json`));
  const data = fs.readFileSync(`${site}/deluge-fonts.data`);
  let at = 0;
  for (const file of table.files) fs.writeFileSync(`${fonts}/${file.name}`, data.subarray(at, at += file.size));
' "$web_build/site" "$work/whole-fonts"
[ -s "$work/whole-fonts/fonts/ipam.ttf" ] || fail "no whole fonts in the site's deluge-fonts.data"

atlas=1 run_both window "$web_build/run" --frames 300 --every 100
atlas='' run_both desktop "$web_build/run" --frames 30 --every 30 --desktop 1920x1080
atlas=1 run_both whole "$work/whole-fonts" --frames 300 --every 100
atlas=1 run_both own "$web_build/run" --frames 100 --every 100 --message DELUGE --glyphs 01 --color 0080FF
"$linux_build/tests/make-disc-picture" "$work/disc.webp" webp-lossy || fail "cannot make the lossy WebP picture"
layer=1 run_both webp "$web_build/run" --frames 1 --every 1 --picture "$work/disc.webp"
for file in window/frame-00100.png window/frame-00300.png window/atlas.png desktop/frame-00030.png \
            whole/frame-00300.png whole/atlas.png own/frame-00100.png own/atlas.png webp/layer.png; do
  name=${file%%/*} base=${file#*/}
  [ -s "$work/native-$name/$base" ] || fail "the Linux tool wrote no $file"
  cmp -s "$work/native-$name/$base" "$work/web-$name/$base" || fail "$file differs from the Linux tool's"
done
echo "web frames test: frames 100, 300, the atlas and frame 30 at 1920x1080 are the Linux tool's bytes, drawn" \
  "with the site's fonts and with the whole fonts, and so are those of the rain's own look and the picture layer" \
  "of a lossy WebP"
