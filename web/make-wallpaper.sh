#!/usr/bin/env bash
# The wallpaper packages of rain.html (make wallpaper), from the built site and the Linux frame
# tool, into OUT:
#   deluge-lively.zip               for Lively Wallpaper: LivelyInfo.json, LivelyProperties.json
#   deluge-wallpaper-engine/ (.zip) for Wallpaper Engine and the desktops' plugins that read its
#                                   wallpapers: project.json
# each with the wallpaper's page and what it loads, and a preview and a thumbnail drawn from the
# rain's own frames.
#
#   web/make-wallpaper.sh SITE_DIR DELUGE_FRAMES OUT
set -euo pipefail
site=$1 frame_tool=$2 out=$3
source_dir=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What rain.html loads, served and opened from its folder, and the licences.
page_files=(rain.html site.js site.css rain-page.js wallpaper-hosts.js deluge-rain.js)
for file in deluge-rain.wasm deluge.data deluge-data.json deluge-fonts.data deluge-fonts-data.json; do
  page_files+=("$file" "$file.js")
done

# Frames 150 to 300 of the window, every tenth: an animated preview, and the last as thumbnail.
mkdir -p "$work/frames"
"$frame_tool" --out "$work/frames" --frames 300 --every 10 >/dev/null
convert -delay 33 -loop 0 $(seq -f "$work/frames/frame-%05g.png" 150 10 300) -resize 400x250 -layers Optimize \
  "$work/preview.gif"
convert "$work/frames/frame-00300.png" -resize 320x200 -quality 90 "$work/thumbnail.jpg"

# package FOLDER HOST_FILE...: the page, the pictures and the host's own files in FOLDER.
package() {
  local folder=$1
  shift
  rm -rf "$folder"
  mkdir -p "$folder"
  for file in "${page_files[@]}"; do cp "$site/$file" "$folder/"; done
  cp -r "$site/licences" "$folder/"
  cp "$work/preview.gif" "$work/thumbnail.jpg" "$folder/"
  for file in "$@"; do cp "$source_dir/wallpaper/$file" "$folder/"; done
}
# zip_folder FOLDER ZIP: the folder's contents at the zip's top.
zip_folder() {
  rm -f "$2"
  (cd "$1" && /usr/bin/python3 -m zipfile -c "$2" *)
}

mkdir -p "$out"
out=$(cd "$out" && pwd)
package "$work/lively" LivelyInfo.json LivelyProperties.json
zip_folder "$work/lively" "$out/deluge-lively.zip"
package "$out/deluge-wallpaper-engine" project.json
zip_folder "$out/deluge-wallpaper-engine" "$out/deluge-wallpaper-engine.zip"
