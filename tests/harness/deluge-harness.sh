# The demo's own helpers for the test drivers, on top of the generic ones of x-harness.sh (which
# this sources): starting the demo's programs and ending them cleanly, the start-up question,
# the main window, the pixel checks of a frame, and installing into a staging folder.
#
# A driver sets run_dir (the demo's working folder, for start_deluge) and census_tool (the
# png-census program, for frame_census) before it uses them.

source "$(dirname "${BASH_SOURCE[0]}")/x-harness.sh"

title="The DELUGE v1.42 by QAX"
main_window=""
failure_logs=(deluge.err deluge.out "${failure_logs[@]}")

# --- the demo's programs ---------------------------------------------------------------------

# start_program FOLDER COMMAND...: starts a program of the demo in that folder, its output in
# $work/deluge.out and deluge.err, and sets program_pid. SIGINT and SIGTERM are reset to their
# defaults, as in a terminal (a background job of a script would otherwise start with SIGINT
# ignored). Sound goes to a file (deluge_audio, default $work/audio.raw) so that no sound device
# is needed. A case may set deluge_env to arguments of env (-u NAME first, then NAME=VALUE) and
# deluge_wrapper to a command that runs the program.
deluge_env=() deluge_wrapper=() deluge_audio=$work/audio.raw
start_program() {
  local folder=$1
  shift
  (
    cd "$folder" || exit 127
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$deluge_audio"
    exec env --default-signal=INT,TERM "${deluge_env[@]}" "${deluge_wrapper[@]}" "${parent_death[@]}" "$@"
  ) >"$work/deluge.out" 2>"$work/deluge.err" &
  program_pid=$!
}

# The demo built for Linux, in its working folder run_dir.
start_deluge() { start_program "$run_dir" ./deluge; }

# Waits up to the given seconds for the program to end and checks that it ended with status 0
# and a clean shutdown.
expect_clean_exit() {
  local seconds=$1 what=$2 status=0
  wait_until "$seconds" not alive "$program_pid" || fail "the program still runs $seconds s after $what"
  wait "$program_pid" || status=$?
  program_pid=""
  [ "$status" -eq 0 ] || fail "the program ended with status $status after $what (expected 0)"
  if grep -q 'graphics objects at exit' "$work/deluge.err"; then
    fail "the program left graphics objects unreleased after $what"
  fi
}

# end_by_key WINDOW SECONDS [WHAT]: the key q to the window (WHAT names it in the log), then a
# clean exit within SECONDS.
end_by_key() {
  send_key "$1" q "${3:-window $1}"
  expect_clean_exit "$2" "the key q"
}

# end_by_signal SIGNAL SECONDS: the signal (TERM, INT), then a clean exit within SECONDS.
end_by_signal() {
  kill -s "$1" "$program_pid" || fail "could not send SIG$1"
  expect_clean_exit "$2" "SIG$1"
}

# Answers the start-up question with a key: Return (Yes) or Escape (No).
answer_question() {
  wait_window "Question" 15
  send_key "$found_window" "$1" "the question box"
  wait_gone "Question"
}

# Waits until the main window is up for good: the same id, viewable, in two looks 0.3 s apart.
# (The first frame may replace the window that SDL created first.) Sets main_window.
wait_main_window() {
  local previous=""
  wait_window "$title" 10
  wait_until -every 0.3 10 main_window_settled || fail "the window \"$title\" did not settle within 10 s"
}
main_window_settled() {
  main_window=$(window_id "$title")
  if [ -n "$main_window" ] && [ "$main_window" = "$previous" ] &&
    xwininfo -id "$main_window" 2>/dev/null | grep -q 'Map State: IsViewable'; then
    return 0
  fi
  alive "$program_pid" || fail "the demo ended while its window was opening"
  previous=$main_window
  return 1
}

# Starts full screen on a 1366x768 screen under jwm and waits until the window covers it; any
# arguments go to the X server.
start_fullscreen() {
  need Xvfb xdpyinfo xwininfo xprop xdotool jwm xwd convert
  start_xvfb 1366x768x24 "$@"
  start_jwm
  start_deluge
  answer_question Return
  wait_main_window
  wait_geometry "$main_window" 1366x768+0+0
}

# shared_segments PID WIDTHxHEIGHT: how many shared-memory segments (MIT-SHM) the process has
# mapped of the size of an image of that many 32-bit pixels, rounded up to whole pages, into
# segments_mapped, and how many of those it has written (most of their pages resident) into
# segments_written. A frame crosses to the X server through such a segment: its own memory (a
# layer's), or an image that it is copied into, which is written every frame; an image that no
# frame goes through stays unwritten.
shared_segments() {
  local bytes=$((${2%x*} * ${2#*x} * 4)) field kb rest size=0
  bytes=$(((bytes + 4095) / 4096 * 4096))
  segments_mapped=0 segments_written=0
  {
    while read -r field kb rest; do
      if [[ $field == *-* ]]; then
        size=0
        [[ $rest == *SYSV* ]] && size=$((16#${field#*-} - 16#${field%-*}))
      elif [ "$field" = Rss: ] && [ "$size" -eq "$bytes" ]; then
        segments_mapped=$((segments_mapped + 1))
        [ $((kb * 1024 * 2)) -ge "$bytes" ] && segments_written=$((segments_written + 1))
      fi
    done <"/proc/$1/smaps"
  } 2>/dev/null
}

# --- the pixels of a frame -------------------------------------------------------------------

# frame_census FILE SCALE [native|wine]: the pixel classes of a screenshot of the demo's frame
# as the given renderer draws it (tests/tools/png_census.h), read into census_* variables.
frame_census() {
  local file=$1 scale=$2 renderer=${3:-native} counts
  [ -x "${census_tool:-}" ] || fail "no png-census program '${census_tool:-}' (build first)"
  counts=$("$census_tool" --scale "$scale" --renderer "$renderer" "$file") || fail "cannot read the pixels of $file"
  read -r census_width census_height census_light_in census_light_out census_outside census_hatch_on \
    census_places census_hatch_off census_uneven <<<"$counts"
  log "pixels of $file: size ${census_width}x$census_height, light in the label $census_light_in," \
    "light elsewhere $census_light_out of $census_outside, hatch on $census_hatch_on of $census_places" \
    "places, hatch off the pattern $census_hatch_off, pixels unlike their ${scale}x$scale block $census_uneven"
}

# check_frame FILE SCALE SIZE [unlabelled]: checks a screenshot of the running demo: its size,
# the label (unless the run shows none), the hatch showing through between the rain's trails, a
# frame that is not washed out, and at scale 2 and up that each frame pixel is a block of the
# screen.
check_frame() {
  local file=$1 scale=$2 size=$3 labelled=${4:-labelled}
  frame_census "$file" "$scale" native
  [ "${census_width}x$census_height" = "$size" ] || fail "$file is ${census_width}x$census_height, expected $size"
  [ "$labelled" = unlabelled ] || [ "$census_light_in" -ge $((5 * scale * scale)) ] ||
    fail "the fps label is missing: $census_light_in light pixels in its rectangle"
  [ $((census_light_out * 100)) -lt $((census_outside * 3)) ] ||
    fail "the frame is washed out: $census_light_out of $census_outside pixels outside the label are light"
  [ $((census_hatch_on * 5)) -ge $((census_places * 2)) ] ||
    fail "the hatch is missing: $census_hatch_on of its $census_places places are dark green"
  [ "$census_hatch_off" -eq 0 ] || fail "$census_hatch_off dark green hatch pixels lie off the 25% pattern"
  [ "$census_uneven" -eq 0 ] ||
    fail "$census_uneven pixels differ from their ${scale}x$scale block: the frame is not enlarged by $scale"
}

# --- installing ------------------------------------------------------------------------------

# keep_install_manifest BUILD_DIR: every install (cmake --install, cpack) writes the build's
# install_manifest.txt; the one there now, of an install of the user's own, is put back on the
# way out, and where there was none, none is left.
keep_install_manifest() {
  [ -z "${kept_manifest:-}" ] || return 0
  kept_manifest=$1/install_manifest.txt
  if [ -f "$kept_manifest" ]; then
    cp "$kept_manifest" "$work/manifest.saved" || fail "cannot keep $kept_manifest"
    at_exit 'cp "$work/manifest.saved" "$kept_manifest"'
  else
    at_exit 'rm -f "$kept_manifest"'
  fi
}

# stage_install BUILD_DIR DESTDIR PREFIX: make install of the build into a staging folder.
stage_install() {
  keep_install_manifest "$1"
  DESTDIR=$2 cmake --install "$1" --prefix "$3" >>"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -n 5 "$work/install.log")"
}
