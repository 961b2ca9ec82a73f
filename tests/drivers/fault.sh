#!/usr/bin/env bash
# Faults that the real demo binary must survive on a virtual X display (Xvfb): each case ends
# with status 0 and, in full screen, leaves the screen as it was.
#
#   tests/drivers/fault.sh CASE [RUN_DIR [OUT_DIR [DOUBLE_DIR]]]
#   tests/drivers/fault.sh --list
#
# CASE is one of the functions case_CASE below (--list prints them; CTest runs each as
# fault.CASE). RUN_DIR is the built working folder (default build/run); every case runs in a
# copy of it that it may alter. OUT_DIR is where screenshots go (default the folder next to
# RUN_DIR named e2e), DOUBLE_DIR the recording doubles of the sound library (default
# build/tests/double).
set -uo pipefail
source "$(dirname "$0")/../harness/deluge-harness.sh"

driver_arguments 'CASE|--list [RUN_DIR [OUT_DIR [DOUBLE_DIR]]]' "$@"
folder_argument built_run_dir "${2:-$repo_dir/build/run}"
out_dir=${3:-$(dirname "$built_run_dir")/e2e}
double_dir=${4:-$(dirname "$built_run_dir")/tests/double}
run_dir=$built_run_dir
test_tools=$(dirname "$built_run_dir")/tests

# --- helpers -------------------------------------------------------------------------------

# The case's own working folder: a copy of the built one, which the case may alter and the
# demo may write into, while build/run stays as it is.
copy_run_dir() {
  mkdir "$work/run" && cp -a "$built_run_dir/." "$work/run/" || fail "cannot copy $built_run_dir"
  run_dir=$work/run
}

# Deterministic noise: COUNT bytes from bash's generator seeded with SEED, on stdout.
noise_bytes() {
  local seed=$1 count=$2 i byte escapes=""
  RANDOM=$seed
  for ((i = 0; i < count; i++)); do
    printf -v byte '\\x%02x' $((RANDOM & 255))
    escapes+=$byte
  done
  printf "$escapes"
}

# The demo's threads that play sound (SDL names them SDLAudioP<n>).
sound_threads() {
  grep -l '^SDLAudioP' /proc/"$program_pid"/task/*/comm 2>/dev/null | wc -l
}

# True when the file exists, is not empty and holds only zero bytes.
all_zero() {
  [ -s "$1" ] && [ "$(tr -d '\000' <"$1" | head -c 1 | wc -c)" -eq 0 ]
}

# The process's CPU time in clock ticks (user and system, all threads), and the main thread's
# voluntary context switches: one or two a frame (the sleep, the wait for the X server).
process_ticks() { sed 's/^.*) //' "/proc/$program_pid/stat" 2>/dev/null | awk '{print $12 + $13}'; }
main_switches() { awk '/^voluntary_ctxt_switches:/ {print $2}' "/proc/$program_pid/task/$program_pid/status"; }

# measure_loop SECONDS: over that many seconds, the main thread's voluntary context switches a
# second (loop_rate) and the process's CPU use in percent of a core (loop_busy).
measure_loop() {
  local ticks switches
  ticks=$(process_ticks) switches=$(main_switches)
  sleep "$1"
  loop_rate=$((($(main_switches) - switches) / $1))
  loop_busy=$((($(process_ticks) - ticks) * 100 / ($1 * $(getconf CLK_TCK))))
}

# The screen keeps its size and the pointer goes wherever it is moved: nothing is left
# confined or switched.
expect_display_as_before() {
  local size location
  size=$(screen_size)
  [ "$size" = "$1" ] || fail "the screen is $size after the run, expected $1"
  xdotool mousemove 300 200 >>"$work/xdotool.log" 2>&1
  location=$(xdotool getmouselocation 2>/dev/null)
  [[ "$location" == "x:300 y:200 "* ]] || fail "the pointer moved to 300,200 is at '$location'"
}

# One run in a window on a fresh display: the question answered No, the frame loop for a
# moment, a key. The case checks what it is about before the key (in a function it names) and
# after the end.
run_window_to_key() {
  local check=${1:-}
  start_windowed
  sleep 0.5
  [ -z "$check" ] || "$check"
  end_by_key "$main_window" 3 "the demo's window"
}

# The same in full screen on a 1366x768 screen under jwm; afterwards the screen is as before.
run_fullscreen_to_key() {
  start_fullscreen
  sleep 0.5
  end_by_key "$(window_id "$title")" 3 "the demo's window"
  expect_display_as_before 1366x768
}

# --- the cases -----------------------------------------------------------------------------

# The X server ends while the question box waits, and while the loop runs in full screen: the
# demo says so and ends with status 0 at once. (At the question it is the box's own process,
# forked by SDL, that loses the connection; the demo then finds no display and ends.)
case_x_server_gone() {
  local stage
  need Xvfb xdpyinfo xwininfo xprop xdotool jwm
  for stage in question loop; do
    if [ $stage = question ]; then
      start_xvfb 1280x1024x24
      start_deluge
      wait_window "Question" 15
    else
      start_fullscreen
      sleep 0.5
    fi
    stop_display
    expect_clean_exit 3 "the X server ended during the $stage"
    grep -q 'connection to the display was lost' "$work/deluge.err" ||
      fail "deluge did not say that the display went away during the $stage"
    log "X server gone during the $stage: status 0"
  done
}

# Whether an X server may listen on the display number: its socket, its lock, or its socket in
# the abstract namespace, which a server of another mount namespace has without the others.
display_in_use() {
  [ -e "/tmp/.X11-unix/X$1" ] || [ -e "/tmp/.X$1-lock" ] || grep -q "@/tmp/.X11-unix/X$1\$" /proc/net/unix
}

# DISPLAY names a server that is not there: the question goes to stderr, one line says that no
# display could be opened, and why.
case_display_unreachable() {
  local number=0
  while display_in_use "$number"; do number=$((number + 1)); done
  export DISPLAY=:$number
  deluge_env=("XDG_RUNTIME_DIR=$work")
  start_deluge
  expect_clean_exit 10 "starting without a reachable display"
  grep -q 'Run in fullscreen mode?' "$work/deluge.err" || fail "the question did not go to stderr"
  [ "$(grep -c 'no display could be opened: .' "$work/deluge.err")" -eq 1 ] ||
    fail "stderr does not have one line saying that no display could be opened, and why"
}

# No sound server, no ALSA device: the demo runs without sound.
check_no_sound_thread() {
  [ "$(sound_threads)" -eq 0 ] || fail "a sound device was opened where there is none"
}
case_no_audio_device() {
  need Xvfb xdpyinfo xwininfo xdotool
  mkdir -m 700 "$work/xdg" && : >"$work/asound.conf"
  deluge_env=(-u SDL_AUDIODRIVER -u SDL_DISKAUDIOFILE -u AUDIODEV "XDG_RUNTIME_DIR=$work/xdg"
    "PULSE_SERVER=unix:$work/no-sound-server" "ALSA_CONFIG_PATH=$work/asound.conf" JACK_NO_START_SERVER=1)
  run_window_to_key check_no_sound_thread
}

# A folder named "fmod.dll" is no file: the box "Cannot find fmod.dll!" and status 0, as without
# the library, before any question.
case_fmod_directory() {
  need Xvfb xdpyinfo xwininfo xdotool
  rm -f "$run_dir/fmod.dll" && mkdir "$run_dir/fmod.dll" || fail "cannot make the folder fmod.dll"
  start_xvfb 1280x1024x24
  start_deluge
  wait_window ERROR 15
  [ -z "$(window_id Question)" ] || fail "the question was asked with a folder as fmod.dll"
  answer_box ERROR Return
  expect_clean_exit 3 "the box was answered"
  [ ! -e "$work/audio.raw" ] || fail "a sound output was opened"
}

# A "fmod.dll" that is no usable library: the question comes (not "Cannot find fmod.dll!"), the
# demo runs silently, and no sound output is ever opened.
fmod_case() {
  local variant=$1
  need Xvfb xdpyinfo xwininfo xdotool
  rm -f "$run_dir/fmod.dll"
  case $variant in
    empty) : >"$run_dir/fmod.dll" ;;
    text) printf 'fmod.dll\nThis is a text file, not a library.\n' >"$run_dir/fmod.dll" ;;
    without-init | without-close)
      cp "$double_dir/fmod-$variant.dll" "$run_dir/fmod.dll" || fail "no double $double_dir/fmod-$variant.dll"
      deluge_env=("FMOD_DOUBLE_LOG=$work/double.log") ;;
  esac
  run_window_to_key
  [ ! -e "$work/audio.raw" ] || fail "a sound output was opened with an unusable fmod.dll"
  if [[ $variant == without-* ]]; then
    # The library lacking an entry point is loaded and unloaded, and nothing of it called.
    [ "$(tr '\n' ' ' <"$work/double.log")" = "loaded unloaded " ] ||
      fail "the double's log is '$(tr '\n' ' ' <"$work/double.log")', expected 'loaded unloaded'"
  fi
}

# A "kv-deluge.it" that is no module, in full screen: the sound output plays silence. Of a
# module cut short in its samples, what is there may play. A folder of that name is no file:
# the demo runs as without the module and opens no sound output.
module_case() {
  local variant=$1 module
  need Xvfb xdpyinfo xwininfo xprop xdotool jwm
  module=$run_dir/kv-deluge.it
  case $variant in
    empty) : >"$module" ;;
    # An interrupted copy: its second half, with most samples, is missing.
    truncated) head -c $(($(wc -c <"$built_run_dir/kv-deluge.it") / 2)) "$built_run_dir/kv-deluge.it" >"$module" ;;
    # Noise behind the module's signature, so that the loader reads it as a header.
    noise) { printf IMPM && noise_bytes 4242 16384; } >"$module" ;;
    directory) rm "$module" && mkdir "$module" ;;
  esac
  run_fullscreen_to_key
  if [ "$variant" = directory ]; then
    [ ! -e "$work/audio.raw" ] || fail "a sound output was opened for a folder named kv-deluge.it"
    return
  fi
  [ -s "$work/audio.raw" ] || fail "the sound output was not opened"
  [ "$variant" = truncated ] || all_zero "$work/audio.raw" || fail "the sound output did not play silence"
}

# Nothing in the working folder may be written: the demo runs with its music as ever. As root
# the folder's modes do not stop writes, so the demo runs without the capability to override them.
case_read_only_folder() {
  local before after
  need Xvfb xdpyinfo xwininfo xdotool
  chmod -R a-w "$run_dir"
  deluge_wrapper=("${honour_modes[@]}")
  "${deluge_wrapper[@]}" true || fail "cannot drop the capabilities that override file modes"
  if (cd "$run_dir" && "${deluge_wrapper[@]}" touch probe 2>/dev/null); then
    fail "the working folder can still be written to"
  fi
  before=$(ls -lA --time-style=full-iso "$run_dir")
  run_window_to_key
  after=$(ls -lA --time-style=full-iso "$run_dir")
  [ "$before" = "$after" ] || fail "the working folder changed: $(diff <(echo "$before") <(echo "$after"))"
  [ -s "$work/audio.raw" ] && ! all_zero "$work/audio.raw" || fail "the music did not play"
}

# Stops the demo the moment its titled window exists, before the start-up behind it (the
# layers, the picture, the glyphs) has ended and the frame loop begun. Sets main_window.
stop_at_window() {
  wait_until -every 0.01 10 window_found "$title" || fail "no window \"$title\" appeared within 10 s"
  main_window=$found_window
  kill -STOP "$program_pid" || fail "could not stop deluge"
}

# A key that is already waiting when the frame loop starts ends the run after its first frame.
case_key_before_window() {
  need Xvfb xdpyinfo xwininfo xdotool
  start_xvfb 1280x1024x24
  start_deluge
  answer_question Escape
  stop_at_window
  send_key "$main_window" q "the opening window"
  kill -CONT "$program_pid"
  expect_clean_exit 3 "a key waiting before the frame loop"
}

# SIGTERM and SIGINT while the question box waits: the demo ends at once with status 0, no
# window of it is left, the screen unchanged.
case_signals_at_question() {
  local signal
  need Xvfb xdpyinfo xwininfo xdotool
  start_xvfb 1280x1024x24
  for signal in TERM INT; do
    start_deluge
    wait_window "Question" 15
    end_by_signal "$signal" 3
    [ -z "$(window_id "Question")$(window_id "$title")" ] || fail "a window of deluge is left after SIG$signal"
    expect_display_as_before 1280x1024
    log "SIG$signal at the question: status 0"
  done
}

# SIGTERM and SIGINT during the loop in full screen: shutdown runs, the screen is as before.
case_signals_fullscreen() {
  local signal
  for signal in TERM INT; do
    start_fullscreen
    sleep 0.5
    end_by_signal "$signal" 3
    expect_display_as_before 1366x768
    stop_display
    log "SIG$signal in full screen: status 0"
  done
}

# Minimised for 10 s the loop keeps its pace (the main thread's rate of voluntary context
# switches as while shown, within a factor of two) and does not spin (its CPU use, sound
# included, at most twice that while shown, or 5 points more, and never half a core; compared
# with itself, so that a sanitizer build or a busy machine judges alike); restored, it shows
# the frame and ends on a key.
case_minimised() {
  local shown_rate shown_busy hidden_rate busy file="$out_dir/restored.png"
  need xwd convert
  start_windowed managed
  sleep 1
  measure_loop 4
  shown_rate=$loop_rate shown_busy=$loop_busy
  xdotool windowminimize "$main_window" >>"$work/xdotool.log" 2>&1 || fail "xdotool could not minimise the window"
  wait_map_state "$main_window" IsUnMapped
  measure_loop 10
  hidden_rate=$loop_rate busy=$loop_busy
  log "shown: $shown_rate switches/s, CPU $shown_busy %; minimised: $hidden_rate switches/s, CPU $busy % of a core"
  { [ "$busy" -le $((shown_busy * 2)) ] || [ "$busy" -le $((shown_busy + 5)) ]; } && [ "$busy" -lt 50 ] ||
    fail "minimised, deluge used $busy % of a core against $shown_busy % shown"
  [ $((hidden_rate * 2)) -ge "$shown_rate" ] && [ "$hidden_rate" -le $((shown_rate * 2)) ] ||
    fail "minimised, the loop slept $hidden_rate times a second against $shown_rate shown"
  xdotool windowactivate "$main_window" >>"$work/xdotool.log" 2>&1
  wait_map_state "$main_window" IsViewable
  sleep 0.5
  check_screenshot "$file" native 1 800x500 shown -id "$main_window"
  end_by_key "$main_window" 3 "the restored window"
}

# The close box before the frame loop: the first frame is drawn, and the run ends through the
# whole shutdown.
case_close_box_first_frame() {
  need Xvfb xdpyinfo xwininfo xdotool jwm wmctrl
  start_xvfb 1280x1024x24
  start_jwm
  start_deluge
  answer_question Escape
  stop_at_window
  # The window manager passes the close box on once it manages the window.
  wait_until 5 wmctrl -i -c "$main_window" 2>/dev/null || fail "the window manager did not take the window within 5 s"
  kill -CONT "$program_pid"
  expect_clean_exit 3 "the close box before the first frame"
}

case_fmod_empty() { fmod_case empty; }
case_fmod_text() { fmod_case text; }
case_fmod_without_init() { fmod_case without-init; }
case_fmod_without_close() { fmod_case without-close; }
case_module_empty() { module_case empty; }
case_module_truncated() { module_case truncated; }
case_module_noise() { module_case noise; }
case_module_directory() { module_case directory; }

need_built "$built_run_dir/deluge"
[ "$case_name" = --list ] || copy_run_dir
run_case
