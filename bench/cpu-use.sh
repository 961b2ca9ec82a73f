#!/usr/bin/env bash
# CPU use and peak memory of the real demo, or of the screensaver, on a virtual X display, at its
# own 30 frames a second.
#
#   bench/cpu-use.sh [RUN_DIR [SECONDS]]
#   bench/cpu-use.sh RUN_DIR SECONDS fullscreen
#   bench/cpu-use.sh RUN_DIR SECONDS saver WIDTHxHEIGHT SCALE NAME
#   bench/cpu-use.sh RUN_DIR SECONDS wallpaper WIDTHxHEIGHT SCALE NAME [covered]
#
# The demo runs in its 800 x 500 window (the question answered No with the Escape key), its sound
# rendered and written to /dev/null in real time; it prints cpu_percent_30fps,
# xvfb_cpu_percent_30fps and peak_rss_mb. With fullscreen it runs in full screen (Yes, the Return
# key) on a 3840 x 2160 screen under a window manager, its 1920 x 1080 frame enlarged to the
# screen; it prints cpu_percent_fullscreen_3840x2160, xvfb_cpu_percent_fullscreen_3840x2160 and
# fullscreen_3840x2160_peak_rss_mb. The screensaver draws silently into the root window of
# a WIDTHxHEIGHT screen at SCALE; it prints NAME, xvfb_NAME and NAME_peak_rss_mb. With wallpaper
# the screensaver is the wallpaper (-wallpaper) of a WIDTHxHEIGHT output of sway's headless
# back-end, run as an ordinary user, with covered under a full-screen window; it prints NAME,
# compositor_NAME and NAME_peak_rss_mb. Each lets the run settle for 2 s, then measures for SECONDS
# (default 10) the user + system time of the program and of the display server (the X server, the
# compositor), which shows the frames, as percent of one core, and the program's peak resident
# set.
set -uo pipefail
source "$(dirname "$0")/../tests/harness/wayland-harness.sh"

run_dir=${1:-$repo_dir/build/run}
seconds=${2:-10}
program=${3:-demo}
case "$program $#" in
  "demo 0" | "demo 1" | "demo 2" | "fullscreen 3" | "saver 6" | "wallpaper 6" | "wallpaper 7") ;;
  *) echo "usage: $0 [RUN_DIR [SECONDS]] | RUN_DIR SECONDS fullscreen | RUN_DIR SECONDS saver|wallpaper WIDTHxHEIGHT SCALE NAME [covered]" >&2
     exit 2 ;;
esac
test_tools=$(dirname "$run_dir")/tests

# utime + stime of a process, in clock ticks.
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }

# The display server's process: Xvfb's, or the compositor's.
server_pid() { echo "${xvfb_pid:-$compositor_pid}"; }

if [ "$program" = wallpaper ]; then
  need sway swaymsg
  host=$(dirname "$run_dir")/tests/wayland-window-host
  [ -x "$run_dir/deluge-saver" ] && [ -x "$host" ] || fail "no executable deluge-saver or wayland-window-host (build first)"
  names=("$6" "compositor_$6" "$6_peak_rss_mb")
  make_user_dir "$run_dir/deluge-saver" "$host"
  start_sway "$4"
  start_saver -wallpaper -scale "$5"
  if [ "${7:-}" = covered ]; then
    start_host
    on_compositor swaymsg "[pid=$host_pid] fullscreen enable" >/dev/null || fail "no full screen"
  fi
elif [ "$program" = saver ]; then
  need Xvfb xdpyinfo
  [ -x "$run_dir/deluge-saver" ] || fail "no executable $run_dir/deluge-saver (build first)"
  names=("$6" "xvfb_$6" "$6_peak_rss_mb")
  start_xvfb "$4x24"
  start_program "$run_dir" ./deluge-saver -root -scale "$5"
elif [ "$program" = fullscreen ]; then
  need Xvfb xdpyinfo xwininfo xprop xdotool jwm
  [ -x "$run_dir/deluge" ] || fail "no executable $run_dir/deluge (build first)"
  names=(cpu_percent_fullscreen_3840x2160 xvfb_cpu_percent_fullscreen_3840x2160 fullscreen_3840x2160_peak_rss_mb)
  start_xvfb 3840x2160x24
  start_jwm
  deluge_audio=/dev/null
  start_deluge
  answer_question Return
  wait_main_window
  wait_geometry "$main_window" 3840x2160+0+0
else
  need Xvfb xdpyinfo xwininfo xdotool
  [ -x "$run_dir/deluge" ] || fail "no executable $run_dir/deluge (build first)"
  names=(cpu_percent_30fps xvfb_cpu_percent_30fps peak_rss_mb)
  start_xvfb 1280x1024x24
  deluge_audio=/dev/null
  start_deluge
  answer_question Escape
  wait_window "$title" 10
fi
sleep 2
alive "$program_pid" || fail "the $program ended at start-up"

tick=$(getconf CLK_TCK)
program_before=$(cpu_ticks "$program_pid") xvfb_before=$(cpu_ticks "$(server_pid)") start=$(now_ms)
sleep "$seconds"
program_after=$(cpu_ticks "$program_pid") xvfb_after=$(cpu_ticks "$(server_pid)") end=$(now_ms)
peak_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$program_pid/status")
alive "$program_pid" || fail "the $program ended during the measurement"

if [ "$program" = saver ] || [ "$program" = wallpaper ]; then
  end_by_signal TERM 5
else
  end_by_key "$(window_id "$title")" 5 "the demo's window"
fi

awk -v program=$((program_after - program_before)) -v xvfb=$((xvfb_after - xvfb_before)) -v tick="$tick" \
  -v ms=$((end - start)) -v peak="$peak_kb" -v cpu="${names[0]}" -v xvfb_cpu="${names[1]}" \
  -v rss="${names[2]}" 'BEGIN {
    wall = ms / 1e3
    printf "%s: %.2f\n", cpu, 100 * program / tick / wall
    printf "%s: %.2f\n", xvfb_cpu, 100 * xvfb / tick / wall
    printf "%s: %.1f\n", rss, peak / 1024
  }'
