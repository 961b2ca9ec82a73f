#!/usr/bin/env bash
# The rain's own settings through the frame tool (deluge-frames --picture, --message, --module,
# --glyphs, --color), which runs the rain as every door but the demo does: the frames of each
# setting, byte for byte as recorded here, and each bad value said in its line with the rain
# drawn all the same. One case a run.
#
#   tests/drivers/own-rain.sh CASE RUN_DIR
#   tests/drivers/own-rain.sh --list
set -uo pipefail
source "$(dirname "$0")/../harness/deluge-harness.sh"

driver_arguments 'CASE|--list RUN_DIR' "$@"
folder_argument run_dir "${2:-}"
test_tools=$(dirname "$run_dir")/tests
tool=$run_dir/deluge-frames
failure_logs+=(frames.err)

# frames NAME FRAMES EVERY OPTIONS...: the frame tool's frames of a run into $work/NAME, its
# stderr in $work/frames.err; fails unless it ends with status 0.
frames() {
  local name=$1 count=$2 every=$3
  shift 3
  rm -rf "${work:?}/$name" && mkdir -p "$work/$name" || fail "cannot make $work/$name"
  "$tool" --out "$work/$name" --frames "$count" --every "$every" "$@" >/dev/null 2>"$work/frames.err" ||
    fail "deluge-frames $* ended with status $?"
}

# The sha256 of a frame file, its first 16 digits.
frame_hash() { sha256sum "$1" | cut -c1-16; }

# The test's pictures and files, made here: the disc as PNG, JPEG, WebP, lossy WebP and animated
# WebP (make-disc-picture), a PNG and a WebP cut in half, a PNG whose header says 20000 x 20000
# (its checksum made right), a text.
make_files() {
  local file format
  for file in disc.png disc.jpg disc.webp "disc-lossy.webp webp-lossy" "animated.webp webp-animated"; do
    read -r file format <<<"$file"
    "$test_tools/make-disc-picture" "$work/$file" $format || fail "cannot make $file"
  done
  head -c "$(($(stat -c %s "$work/disc.png") / 2))" "$work/disc.png" >"$work/damaged.png"
  head -c "$(($(stat -c %s "$work/disc-lossy.webp") / 2))" "$work/disc-lossy.webp" >"$work/damaged.webp"
  /usr/bin/python3 - "$work/disc.png" "$work/large.png" <<'EOF' || fail "cannot make large.png"
import struct, sys, zlib
data = bytearray(open(sys.argv[1], 'rb').read())
data[16:24] = struct.pack('>II', 20000, 20000)
data[29:33] = struct.pack('>I', zlib.crc32(bytes(data[12:29])))
open(sys.argv[2], 'wb').write(data)
EOF
  echo "a picture, it says" >"$work/text.png"
  echo "a module, it says" >"$work/text.mod"
  mkdir "$work/folder.png"
}

# --- the cases --------------------------------------------------------------------------------

# Each setting's frames are the same bytes as recorded here (the 800 x 500 window; frame 600 is
# after the reveal began, at 502): the disc as PNG, JPEG and lossless WebP (the same pixels, so
# the same frames) and as lossy WebP, a message, the glyphs "01", a colour, a gradient and the
# rainbow, the speeds, the streams and the trails at their ends, a background of one colour and
# none, the clock (the offscreen back-end's time starts at 12:34). With every setting at its
# default the door's run draws the demo's frames.
case_frames() {
  local name expected hash options
  make_files
  frames demo 300 100
  frames door 300 100 --color 00FF00
  for name in frame-00100.png frame-00300.png; do
    cmp -s "$work/demo/$name" "$work/door/$name" || fail "the door's $name at the default look is not the demo's"
  done
  while read -r name expected options; do
    # shellcheck disable=SC2086 # the options are words
    frames "$name" 600 300 $options
    [ ! -s "$work/frames.err" ] || fail "$options: said $(cat "$work/frames.err")"
    hash=$(frame_hash "$work/$name/frame-00600.png")
    [ "$hash" = "$expected" ] || fail "$options: frame 600 is $hash, recorded $expected"
    log "$options: frame 600 $hash"
  done <<EOF
picture-png cd5bddd0c0d56035 --picture $work/disc.png
picture-jpeg cd5bddd0c0d56035 --picture $work/disc.jpg
picture-webp cd5bddd0c0d56035 --picture $work/disc.webp
picture-lossy-webp 45ac66bd64240ac0 --picture $work/disc-lossy.webp
message 7f6bd8596554eb3b --message DELUGE
glyphs 5644fec64e3f2c6b --glyphs 01
color 9c894a3943c2f79d --color FF8040
gradient 5cfebf9f4fc79b3e --color FF0000,FFFF00,0000FF
rainbow da2f3934e1f866d9 --color rainbow
speed-quarter 519cd978d0303db8 --speed 0.25
speed-2 701c15ccfb73c8cb --speed 2
speed-4 44a1896645df4d66 --speed 4
streams-16 9f725bcd9c7fea40 --streams 16
streams-4096 e418fc7fa1e015b4 --streams 4096
trail-quarter 0dc1d50a1a7c4739 --trail 0.25
trail-4 8aaec911628c0562 --trail 4
background-color ff0183407ce6a412 --background 202060
background-none 4c58b1849c03984f --background none
clock 3933875bbdbaeb1c --clock
EOF
}

# Every value that cannot be used: its line on stderr, and the rain drawn with that setting's
# default (frame 40 judged as the demo's).
case_bad_settings() {
  local option value said
  make_files
  cp "$work/disc.png" "$work/unreadable.png" && chmod 000 "$work/unreadable.png" || fail "cannot make unreadable.png"
  local long
  printf -v long 'x%.0s' {1..300}
  local unreadable='not a PNG, JPEG or WebP picture that can be read (damaged, unreadable, animated or of another kind)'
  while IFS='|' read -r option value said; do
    value=${value//@work@/$work}
    value=${value//@long@/$long}
    said=${said//@work@/$work}
    said=${said//@unread@/$unreadable}
    "${honour_modes[@]}" "$tool" --out "$work" --frames 40 --every 40 "$option" "$value" >/dev/null \
      2>"$work/frames.err" || fail "$option $value ended with status $?"
    grep -qxF "deluge-frames: $said" "$work/frames.err" ||
      fail "$option $value: not said \"$said\" but: $(cat "$work/frames.err")"
    [ "$(grep -vc '^CRITICAL: ' "$work/frames.err")" -eq 1 ] || fail "$option $value said more: $(cat "$work/frames.err")"
    judge_frame "$work/frame-00040.png" native 1 800x500 shown
  done <<'EOF'
--picture|@work@/text.png|picture: @unread@; the embedded picture: @work@/text.png
--picture|@work@/damaged.png|picture: @unread@; the embedded picture: @work@/damaged.png
--picture|@work@/damaged.webp|picture: @unread@; the embedded picture: @work@/damaged.webp
--picture|@work@/animated.webp|picture: @unread@; the embedded picture: @work@/animated.webp
--picture|@work@/large.png|picture: larger than 16384 pixels a side or 256 MB decoded; the embedded picture: @work@/large.png
--picture|@work@/unreadable.png|picture: @unread@; the embedded picture: @work@/unreadable.png
--picture|@work@/folder.png|picture: a folder, not a file: @work@/folder.png
--picture|@work@/missing.png|picture: no such file: @work@/missing.png
--module|@work@/text.mod|module: cannot be read, or not a module the sound library plays; kv-deluge.it plays instead: @work@/text.mod
--module|@work@/folder.png|module: a folder, not a file: @work@/folder.png
--glyphs||glyphs: none given; the katakana rain
--glyphs|@long@|glyphs: 300 characters, more than 256; the katakana rain
--glyphs|01͸|glyphs: no installed font has ͸ (U+0378), left out
--message|@long@|message: longer than 256 characters, cut after the 256th
--color|green|color: not RRGGBB in hexadecimal (such as 00FF00), up to 8 of them separated by commas, or rainbow; the green rain: green
--speed|9|speed: not a number from 0.25 to 4: 9
--streams|8|streams: not a number from 16 to 4096: 8
--trail|long|trail: not a number from 0.25 to 4: long
--background|transparent|background: not RRGGBB in hexadecimal, hatch or none; the hatch: transparent
EOF
  log "every bad value said in its line, the rain drawn"
}

run_case
