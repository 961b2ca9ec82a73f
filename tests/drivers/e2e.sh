#!/usr/bin/env bash
# End-to-end tests of the real demo binary on a virtual X display (Xvfb), one case a run.
#
#   tests/drivers/e2e.sh CASE [RUN_DIR [OUT_DIR]]
#   tests/drivers/e2e.sh --list
#
# CASE is one of the functions case_CASE below (--list prints them; CTest runs each as
# e2e.CASE). RUN_DIR is the demo's working folder (default build/run), OUT_DIR where
# screenshots go (default the folder next to RUN_DIR named e2e). Every X server, window manager
# and demo process this script starts is ended on every way out of it.
set -uo pipefail
source "$(dirname "$0")/../harness/deluge-harness.sh"

driver_arguments 'CASE|--list [RUN_DIR [OUT_DIR]]' "$@"
folder_argument run_dir "${2:-$repo_dir/build/run}"
out_dir=${3:-$(dirname "$run_dir")/e2e}
test_tools=$(dirname "$run_dir")/tests

# --- the cases -----------------------------------------------------------------------------

# The question answered No: the 800 x 500 window, which cannot be resized, shows the rain with
# its label, from the layer's own memory (the window's image, which SDL makes in shared memory,
# is never written); a key ends the run with status 0 and nothing left alive.
case_window() {
  local geometry hints file="$out_dir/window.png"
  need xprop xwd convert
  start_windowed
  geometry=$(window_geometry "$main_window")
  [ "${geometry%%+*}" = 800x500 ] || fail "the window's client area is ${geometry%%+*}, expected 800x500"
  hints=$(xprop -id "$main_window" WM_NORMAL_HINTS 2>/dev/null)
  if ! grep -q 'minimum size: 800 by 500' <<<"$hints" || ! grep -q 'maximum size: 800 by 500' <<<"$hints"; then
    fail "the window is resizable (size hints: $(tr '\n' ' ' <<<"$hints"))"
  fi
  # The label shows once its first second has passed.
  sleep 2.5
  main_window=$(window_id "$title")
  check_screenshot "$file" native 1 800x500 shown -id "$main_window"
  shared_segments "$program_pid" 800x500
  [ "$segments_mapped" -gt "$segments_written" ] ||
    fail "the frame is copied into the window's image ($segments_written of $segments_mapped segments of its size written)"
  end_by_key "$main_window" 3 "the demo's window"
}

# The window manager's close box ends the run with status 0 and nothing left alive.
case_close_box() {
  need wmctrl
  start_windowed managed
  wmctrl -c "$title" || fail "wmctrl found no window \"$title\" to close"
  expect_clean_exit 3 "the close box"
}

# The question answered Yes on a 1366 x 768 screen: the window covers it, and the 683 x 384 frame
# crosses to the X server at its own size, from the layer's own memory, and the server doubles it
# (RENDER); after the key the screen has its size as before.
case_fullscreen() {
  local file="$out_dir/fullscreen.png" size
  start_fullscreen
  sleep 2.5
  # The whole screen, so that anything drawn over the demo would show.
  check_screenshot "$file" native 2 1366x768 shown -root
  shared_segments "$program_pid" 683x384
  [ "$segments_mapped" -gt 0 ] || fail "the frame does not cross to the X server at its own size"
  shared_segments "$program_pid" 1366x768
  [ "$segments_written" = 0 ] || fail "the frame is doubled into the window's image"
  end_by_key "$(window_id "$title")" 3 "the demo's window"
  size=$(screen_size)
  [ "$size" = 1366x768 ] || fail "the screen is $size after the run, expected 1366x768"
}

# On a server without RENDER the demo doubles the frame itself.
case_fullscreen_without_render() {
  local file="$out_dir/fullscreen-without-render.png" extensions
  start_fullscreen -extension RENDER
  # Read whole first: grep -q would end the pipe early, and pipefail take that for a failure.
  extensions=$(xdpyinfo -queryExtensions)
  grep -q '^ *RENDER ' <<<"$extensions" && fail "Xvfb still offers RENDER"
  sleep 2.5
  check_screenshot "$file" native 2 1366x768 shown -root
  shared_segments "$program_pid" 1366x768
  [ "$segments_written" -gt 0 ] || fail "without RENDER the frame is not doubled into the window's image"
  end_by_key "$(window_id "$title")" 3 "the demo's window"
}

# In full screen the pointer goes to the frame's top-left corner.
case_pointer() {
  local location
  start_fullscreen
  sleep 0.5
  location=$(xdotool getmouselocation 2>/dev/null)
  [[ "$location" == "x:0 y:0 "* ]] || fail "the pointer is at '$location', expected x:0 y:0"
  end_by_key "$(window_id "$title")" 3 "the demo's window"
}

# SIGTERM and SIGINT during the loop in a window: status 0 and nothing left alive.
case_signals() {
  local signal
  need Xvfb xdpyinfo xwininfo xdotool
  start_xvfb 1280x1024x24
  for signal in TERM INT; do
    start_deluge
    answer_question Escape
    wait_main_window
    end_by_signal "$signal" 3
    log "SIG$signal: status 0"
  done
}

# Neither an X display nor a Wayland compositor to be reached: one line on stderr says so, and
# the demo ends with status 0 within 10 s.
case_no_display() {
  local status=0 lines
  mkdir -m 700 "$work/xdg"
  (
    cd "$run_dir" || exit 127
    unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
    # An empty runtime folder: no Wayland compositor can be reached through a default socket.
    export XDG_RUNTIME_DIR="$work/xdg" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
    exec timeout -k 2 10 ./deluge
  ) >"$work/deluge.out" 2>"$work/deluge.err" || status=$?
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then fail "deluge did not end within 10 s without a display"; fi
  [ "$status" -eq 0 ] || fail "deluge ended with status $status without a display (expected 0)"
  lines=$(grep -c 'no display could be opened' "$work/deluge.err")
  [ "$lines" -eq 1 ] || fail "stderr has $lines lines saying 'no display could be opened', expected 1"
  if grep -q 'graphics objects at exit' "$work/deluge.err"; then
    fail "deluge left graphics objects unreleased without a display"
  fi
}

need_built "$run_dir/deluge"
run_case
