#!/usr/bin/env bash
# End-to-end tests on Wayland compositors without any X server: sway's headless back-end with its
# software renderer (layer-shell, XWayland off), and weston's headless one (no layer-shell). One
# case a run.
#
#   tests/drivers/wayland.sh CASE RUN_DIR OUT_DIR WINDOW_HOST
#   tests/drivers/wayland.sh --list
#
# CASE is one of the functions case_CASE below (CTest runs each as wayland.CASE). RUN_DIR holds
# deluge-saver and deluge, OUT_DIR receives the screenshots (grim's, one per output), WINDOW_HOST
# is a plain grey window (tests/support/wayland_window_host.cpp); wayland-pointer, a pointer for a
# compositor without input devices (tests/support/wayland_pointer.cpp), is built beside it.
# Compositors refuse to run as root: as root everything Wayland runs as nobody (make_user_dir).
# Every compositor and client this script starts is ended on every way out of it.
set -uo pipefail
source "$(dirname "$0")/../harness/wayland-harness.sh"

driver_arguments 'CASE|--list RUN_DIR OUT_DIR WINDOW_HOST' "$@"
folder_argument run_dir "${2:-}"
out_dir=${3:-}/wayland
window_host=${4:-}
build_dir=$(dirname "$run_dir")
test_tools=$build_dir/tests
pointer=$(dirname "$window_host")/wayland-pointer

# Starts the demo, in its folder of the user's, as the compositor's client; its sound to a file.
start_demo() {
  client_command
  (exec env --default-signal=INT,TERM "${client[@]}" env -C "$user_dir/bin" -u DISPLAY SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE=/dev/null "${parent_death[@]}" ./deluge) >"$work/deluge.out" 2>"$work/deluge.err" &
  program_pid=$!
}

# The demo with its question answered by KEY (Return: full screen; Escape: a window), on sway's
# outputs of 1280x720 and 800x600; its window's place in found_rect.
start_demo_answering() {
  need sway grim swaymsg wtype convert
  need_built "$run_dir/deluge" "$pointer"
  make_user_dir "$run_dir/deluge" "$run_dir/fmod.dll" "$run_dir/kv-deluge.it" "$pointer"
  start_sway 1280x720 800x600
  start_demo
  wait_named Question 15
  shoot question HEADLESS-1
  on_compositor wtype -s 700 -k "$1" || fail "wtype failed"
  wait_named "$title" 15
  log "the window: $found_rect"
}

# check_output NAME OUTPUT SIZE LABEL [SHARE [PROFILE]]: the output shows the rain at rain_scale
# (2 unless a case sets it) over all of it, as frame-verdict's profile (native, or small where the streams crowd) expects it; an
# output of scale 2 or 3 is judged sampled down to that share (50%, 33.3334%) of its pixels, as a
# scale-1 output of its logical SIZE would show it.
rain_scale=2
check_output() {
  local look judged=$out_dir/$1.png
  for look in 1 2 3 4 5; do
    shoot "$1" "$2"
    if [ -n "${5:-}" ]; then
      judged=$work/$1-sampled.png
      convert "$out_dir/$1.png" -sample "$5" "$judged" || fail "cannot sample $out_dir/$1.png"
    fi
    frame_verdict "$judged" "${6:-native}" "$rain_scale" "$3" "$4" && return 0
    [ "$4" = hidden ] && [[ $frame_failure == label:* ]] || break
    sleep 0.3
  done
  fail "$out_dir/$1.png: $frame_failure"
}

# The mean of a region (WxH+X+Y) of a screenshot, each channel from 0 to 255: "R G B".
region_mean() {
  convert "$1" -crop "$2" +repage -format '%[fx:int(255*mean.r+0.5)] %[fx:int(255*mean.g+0.5)] %[fx:int(255*mean.b+0.5)]' info:
}

# wait_named NAME SECONDS: waits for the window of that name; sets found_rect to its place.
wait_named() {
  wait_until "$2" named_window_shown "$1" || fail "no window \"$1\" within $2 s: $(tail -n 3 "$work/deluge.err")"
}
named_window_shown() {
  found_rect=$(window_rect name "$1")
  [ -n "$found_rect" ] && return 0
  alive "$program_pid" || fail "the program ended: $(tail -n 3 "$work/deluge.err")"
  return 1
}

# The saver's commits of a frame (WAYLAND_DEBUG's lines) in its stderr so far.
commits() { grep -c 'wl_surface@[0-9]*\.commit()' "$work/deluge.err"; }

prepare() {
  need sway grim swaymsg convert
  need_built "$run_dir/deluge-saver" "$window_host" "$pointer"
  make_user_dir "$run_dir/deluge-saver" "$window_host" "$pointer"
}

# --- the cases -----------------------------------------------------------------------------

# The wallpaper on two outputs of different sizes, behind a window; an output added while it runs
# gets its rain within a second, one switched off takes its rain along and gets it back when
# switched on, and SIGTERM ends it.
case_wallpaper() {
  local rect left
  prepare
  start_sway 1280x720 800x600
  start_host
  start_saver -wallpaper -fps
  holds 1.5 alive "$program_pid" || fail "the saver ended: $(cat "$work/deluge.err")"
  check_output wallpaper-2 HEADLESS-2 800x600 shown
  rect=$(host_rect)
  [ -n "$rect" ] || fail "sway shows no grey window"
  shoot wallpaper-1 HEADLESS-1
  [ "$(region_mean "$out_dir/wallpaper-1.png" "$rect")" = "128 128 128" ] ||
    fail "the grey window ($rect) is not grey over the wallpaper: $(region_mean "$out_dir/wallpaper-1.png" "$rect")"
  left=$(awk -v r="$rect" 'BEGIN {split(r, p, /[x+]/); print p[3] "x720+0+0"}')
  convert "$out_dir/wallpaper-1.png" -crop "$left" +repage "$work/left.png"
  frame_verdict "$work/left.png" native 2 "${left%%+*}" any || fail "beside the window: $frame_failure"
  on_compositor swaymsg create_output >/dev/null || fail "sway added no output"
  sleep 1
  check_output wallpaper-3 HEADLESS-3 1920x1080 any
  on_compositor swaymsg output HEADLESS-2 disable >/dev/null || fail "sway did not switch HEADLESS-2 off"
  holds 1 alive "$program_pid" || fail "the saver ended when an output went: $(cat "$work/deluge.err")"
  check_output wallpaper-3-after HEADLESS-3 1920x1080 shown
  on_compositor swaymsg output HEADLESS-2 enable >/dev/null || fail "sway did not switch HEADLESS-2 on"
  sleep 1
  check_output wallpaper-2-again HEADLESS-2 800x600 any
  end_by_signal TERM 3
}

# A full-screen window over every output: the wallpaper commits nothing until one is uncovered.
case_covered() {
  local before after first
  prepare
  start_sway 1280x720 800x600
  saver_env=(WAYLAND_DEBUG=client)
  start_saver -wallpaper
  wait_until 10 drawing_on 2 || fail "the wallpaper did not draw on both outputs within 10 s"
  start_host
  on_compositor swaymsg "[pid=$host_pid] fullscreen enable" >/dev/null || fail "no full screen on HEADLESS-1"
  first=$host_pid
  start_host
  on_compositor swaymsg "[pid=$host_pid] move container to output HEADLESS-2, fullscreen enable" >/dev/null ||
    fail "no full screen on HEADLESS-2"
  sleep 1
  before=$(commits)
  sleep 2
  after=$(commits)
  [ "$after" -eq "$before" ] ||
    fail "the covered wallpaper committed $((after - before)) times in 2 s: $(commit_counts "$before")"
  log "covered: no commit in 2 s"
  stop "$host_pid"
  host_pid=$first
  sleep 1
  [ "$(commits)" -gt "$after" ] || fail "the wallpaper drew nothing on the output uncovered"
  end_by_signal INT 3
}
# drawing_on N: whether the saver has committed frames on N surfaces, ten each.
drawing_on() {
  alive "$program_pid" || fail "the saver ended: $(tail -n 3 "$work/deluge.err")"
  [ "$(commit_counts 0 | awk '$1 >= 10' | wc -l)" -ge "$1" ]
}
# How many commits each surface made after the first SKIP commits: "COUNT wl_surface@ID" lines.
commit_counts() {
  grep -o 'wl_surface@[0-9]*\.commit()' "$work/deluge.err" | tail -n +$(($1 + 1)) | sort | uniq -c | sed 's/\.commit()//'
}

# The overlay above a window on every output; a key ends it, then a click, then a pointer move.
case_overlay() {
  prepare
  start_sway 1280x720 800x600
  start_host
  start_saver -overlay -fps
  holds 1.5 alive "$program_pid" || fail "the saver ended: $(cat "$work/deluge.err")"
  check_output overlay-1 HEADLESS-1 1280x720 shown
  check_output overlay-2 HEADLESS-2 800x600 shown
  # The seat has a keyboard only while wtype's lasts: it waits before the key until the overlay has
  # taken the new keyboard's focus.
  on_compositor wtype -s 700 a || fail "wtype failed"
  expect_clean_exit 3 "a key"
  start_saver -overlay
  holds 1.5 alive "$program_pid" || fail "the saver ended: $(cat "$work/deluge.err")"
  on_compositor "$user_dir/bin/wayland-pointer" wait 500 click || fail "wayland-pointer failed"
  expect_clean_exit 3 "a click"
  start_saver -overlay
  holds 1.5 alive "$program_pid" || fail "the saver ended: $(cat "$work/deluge.err")"
  on_compositor "$user_dir/bin/wayland-pointer" wait 500 move 40 40 wait 100 move 5 5 || fail "wayland-pointer failed"
  expect_clean_exit 3 "a pointer move"
}

# The other doors' settings reach every output's rain: a colour and a scale of the user's (the
# outputs' sizes whole multiples of it, so that the compositor enlarges each frame).
case_wallpaper_settings() {
  prepare
  start_sway 1200x900 1440x900
  start_saver -wallpaper -fps -scale 3 -color 0000FF
  holds 2 alive "$program_pid" || fail "the saver ended: $(cat "$work/deluge.err")"
  rain_scale=3 verdict_options=(--rain-channel blue)
  check_output settings-1 HEADLESS-1 1200x900 shown
  check_output settings-2 HEADLESS-2 1440x900 shown
  end_by_signal TERM 3
}

# The screensaver's own window on Wayland: resizable, so sway tiles it over the whole output, and
# its rain follows; a key ends it.
case_own_window() {
  prepare
  start_sway 1280x720
  start_saver -fps
  wait_named "The DELUGE" 10
  [ "$found_rect" = "1280x720+0+0" ] || fail "the window is $found_rect, not tiled over the output"
  sleep 1.5
  check_output own-window HEADLESS-1 1280x720 shown
  on_compositor wtype -s 300 q || fail "wtype failed"
  expect_clean_exit 3 "the key q"
}

# Outputs at scale 2 and 3 and one of 1 x 1: each shows its rain as a scale-1 output of its
# logical size would; none stops it.
case_scales() {
  prepare
  start_sway 1920x1440@2 1200x900@3 1x1
  start_saver -wallpaper
  holds 1.5 alive "$program_pid" || fail "the saver ended: $(cat "$work/deluge.err")"
  check_output scale-2 HEADLESS-1 960x720 any 50%
  check_output scale-3 HEADLESS-2 400x300 any 33.3334% small
  end_by_signal TERM 3
}

# Where the display offers no layers: one line and status 2 at once, nothing drawn.
case_no_layer_shell() {
  local status
  need weston
  make_user_dir "$run_dir/deluge-saver"
  start_weston
  for door in -wallpaper -overlay; do
    start_saver $door
    wait_until 5 not alive "$program_pid" || fail "the saver $door still runs on weston after 5 s"
    status=0
    wait "$program_pid" || status=$?
    [ "$status" -eq 2 ] || fail "the saver $door ended with $status on weston (expected 2)"
    grep -qx "deluge-saver: $door needs a Wayland compositor with layer-shell: .*layer-shell.*" "$work/deluge.err" ||
      fail "on weston the saver said: $(cat "$work/deluge.err")"
    [ "$(wc -l <"$work/deluge.err")" -eq 1 ] || fail "more than one line on weston: $(cat "$work/deluge.err")"
  done
  stop_tree "$compositor_pid"
  compositor_pid="" wayland_socket=""
  saver_env=(DISPLAY=:0)
  start_saver -wallpaper
  wait_until 5 not alive "$program_pid" || fail "the saver still runs without a compositor after 5 s"
  status=0
  wait "$program_pid" || status=$?
  [ "$status" -eq 2 ] && grep -q 'WAYLAND_DISPLAY is not set' "$work/deluge.err" ||
    fail "without a compositor: status $status, $(cat "$work/deluge.err")"
}

# KWin, a second compositor with layer-shell (no screenshots, keys or pointer there for a client
# to take or give): the wallpaper and the overlay draw frame after frame, and SIGTERM ends each.
case_kwin() {
  need kwin_wayland
  need_built "$run_dir/deluge-saver"
  make_user_dir "$run_dir/deluge-saver" "$(command -v kwin_wayland)"
  start_kwin
  saver_env=(WAYLAND_DEBUG=client)
  for door in -wallpaper -overlay; do
    start_saver $door
    wait_until 10 drawing_on 1 || fail "the saver $door did not draw ten frames on KWin within 10 s"
    end_by_signal TERM 3
  done
}

# The compositor killed while the wallpaper runs: one line, status 0.
case_compositor_killed() {
  prepare
  start_sway 800x600
  start_saver -wallpaper
  holds 1.5 alive "$program_pid" || fail "the saver ended: $(cat "$work/deluge.err")"
  stop_tree "$compositor_pid"
  compositor_pid=""
  expect_clean_exit 3 "the compositor was killed"
  grep -qx 'deluge-saver: the connection to the display was lost' "$work/deluge.err" ||
    fail "the saver said: $(cat "$work/deluge.err")"
}

# The demo natively: its question on the screen, No by Escape, the window of 800x500 with its
# title and the rain with its label, a key ends it.
case_demo_window() {
  start_demo_answering Escape
  [[ $found_rect == 800x500+* ]] || fail "the window is $found_rect, not 800x500"
  sleep 1.5
  shoot demo-window HEADLESS-1
  convert "$out_dir/demo-window.png" -crop "${found_rect%% *}" +repage "$work/window.png"
  judge_frame "$work/window.png" native 1 800x500 shown
  on_compositor wtype -s 300 q || fail "wtype failed"
  expect_clean_exit 3 "the key q"
}

# Yes by Return: the full screen of the first output, drawn at half its size and doubled, with
# the label; a key ends it.
case_demo_fullscreen() {
  start_demo_answering Return
  [ "$found_rect" = "1280x720+0+0 full" ] || fail "the window is $found_rect, not the full screen 1280x720+0+0"
  sleep 1.5
  check_output demo-fullscreen HEADLESS-1 1280x720 shown
  on_compositor wtype -s 300 -k space || fail "wtype failed"
  expect_clean_exit 3 "the space key"
}

# The question answered with the pointer (No), then the window's close asked by the compositor.
case_demo_click_and_close() {
  local box x y
  need sway grim swaymsg convert
  need_built "$run_dir/deluge" "$pointer"
  make_user_dir "$run_dir/deluge" "$run_dir/fmod.dll" "$run_dir/kv-deluge.it" "$pointer"
  start_sway 1280x720 800x600
  start_demo
  wait_named Question 15
  box=$found_rect
  # No is the last button: 84x28, its right edge 16 pixels from the box's, its bottom 16 from the box's.
  read -r x y < <(awk -v r="$box" 'BEGIN {split(r, p, /[x+]/); print p[3] + p[1] - 16 - 42, p[4] + p[2] - 16 - 14}')
  on_compositor "$user_dir/bin/wayland-pointer" wait 300 to "$x" "$y" 2080 720 wait 100 click || fail "wayland-pointer failed"
  wait_named "$title" 15
  [[ $found_rect == 800x500+* ]] || fail "a click on No gave $found_rect, not a window of 800x500"
  on_compositor swaymsg "[title=\"$title\"] kill" >/dev/null || fail "sway did not ask the window to close"
  expect_clean_exit 3 "the compositor's close"
}

# The compositor gone while the demo runs: one line, status 0.
case_demo_compositor_gone() {
  start_demo_answering Escape
  stop_tree "$compositor_pid"
  compositor_pid=""
  expect_clean_exit 3 "the compositor ended"
  grep -qx 'deluge: the connection to the display was lost' "$work/deluge.err" ||
    fail "the demo said: $(cat "$work/deluge.err")"
}

run_case
