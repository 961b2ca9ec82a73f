# The demo's own helpers for the test drivers, on top of the generic ones of x-harness.sh (which
# this sources): starting the demo's programs and ending them cleanly, message boxes, the main
# window, the verdict on a screenshot, and installing into a staging folder.
#
# A driver sets run_dir (the demo's working folder, for start_deluge) and test_tools (the Linux
# build's tests folder, with frame-verdict and x-held-keys) before it uses them.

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
# deluge_wrapper to a command that runs the program. On a display of ours, no key may be held
# down when it starts.
deluge_env=() deluge_wrapper=() deluge_audio=$work/audio.raw
start_program() {
  local folder=$1
  shift
  [ -z "$xvfb_pid" ] || expect_no_held_keys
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

# make_user_dir PROGRAM...: a folder for programs that must run as an ordinary user (screensaver
# daemons and Wayland compositors refuse root, and their clients run as the same user). The
# checkout may lie where only its owner can read it (a home of mode 0700), so the programs are
# copied. As root everything there runs as nobody, from a folder of /tmp that nobody can read;
# anyone else runs it as themself, from $work. Sets user_dir (the programs in user_dir/bin),
# user_home (with its runtime folder, mode 0700), as_user (the command that runs a program as that
# user) and user_env (NAME=VALUE for env: LSan's suppressions where the programs can read them).
make_user_dir() {
  local path
  as_user=() user_env=()
  if [ "$(id -u)" -eq 0 ]; then
    user_dir=$(mktemp -d /tmp/deluge-user.XXXXXX) || fail "cannot make a folder in /tmp"
    at_exit 'rm -rf "$user_dir"'
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  else
    user_dir=$work/user
  fi
  user_home=$user_dir/home
  mkdir -p "$user_home/runtime" "$user_dir/bin" && chmod 755 "$user_dir" && chmod 700 "$user_home/runtime" &&
    cp "$@" "$user_dir/bin/" || fail "cannot make $user_dir"
  # Under the sanitizers the programs read LSan's suppressions as they end: a copy lies beside them.
  if [[ ${LSAN_OPTIONS:-} =~ (^|:)suppressions=([^:]+) ]]; then
    path=${BASH_REMATCH[2]}
    cp "$path" "$user_dir/lsan.supp" || fail "cannot copy $path"
    user_env=(LSAN_OPTIONS="${LSAN_OPTIONS/suppressions=$path/suppressions=$user_dir/lsan.supp}")
  fi
  [ ${#as_user[@]} -eq 0 ] || chown -R nobody:nogroup "$user_home" || fail "cannot give $user_home to nobody"
  "${as_user[@]}" test -x "$user_dir/bin/$(basename "$1")" || fail "the user cannot reach $user_dir"
}

# answer_box NAME KEY [SECONDS]: waits up to SECONDS (default 15) for the message box NAME, sends
# it the key once it takes keys, and waits until it is gone; box_answered_ms is when the key went.
# A box acts on a key's release that follows its press, and a press sent while the window
# manager is giving it the focus may be lost: while the box stays, the key is sent again, three
# times at most.
answer_box() {
  local box attempt
  wait_key_window "$1" "${3:-15}"
  box=$found_window
  for attempt in 1 2 3; do
    send_key "$box" "$2" "the box \"$1\""
    box_answered_ms=$(now_ms)
    wait_until 3 not window_named "$1" && return 0
    log "the box \"$1\" stayed open after the key $2 ($attempt)"
  done
  fail "the window \"$1\" stayed open"
}

# Answers the start-up question with a key: Return (Yes) or Escape (No).
answer_question() { answer_box Question "$1"; }

# Waits until the main window is up for good: the same id, viewable, in two looks 0.3 s apart,
# and taking keys. (The first frame may replace the window that SDL created first.) Sets
# main_window.
wait_main_window() {
  local previous=""
  wait_window "$title" 10
  wait_until -every 0.3 10 main_window_settled || fail "the window \"$title\" did not settle within 10 s"
  wait_key_window "$title" 10
  main_window=$found_window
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

# start_windowed [managed]: starts the demo on a 1280x1024 screen (under jwm where managed),
# answers the question No and waits for its window (main_window).
start_windowed() {
  need Xvfb xdpyinfo xwininfo xdotool
  start_xvfb 1280x1024x24
  [ "${1:-}" != managed ] || { need jwm xprop; start_jwm; }
  start_deluge
  answer_question Escape
  wait_main_window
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
  local bytes=$((${2%x*} * ${2#*x} * 4))
  bytes=$(((bytes + 4095) / 4096 * 4096))
  # awk, which reads the file in blocks: bash's read takes it a byte at a time, each a system call
  # that makes the kernel write the whole table again, some seconds for a process with SDL in it.
  read -r segments_mapped segments_written < <(awk -v bytes="$bytes" '
    function hex(digits,   i, n) {
      for (i = 1; i <= length(digits); i++) n = n * 16 + index("0123456789abcdef", substr(digits, i, 1)) - 1
      return n
    }
    $1 ~ /-/ { size = 0; if (/SYSV/) { split($1, range, "-"); size = hex(range[2]) - hex(range[1]) } }
    $1 == "Rss:" && size == bytes { mapped++; if ($2 * 1024 * 2 >= bytes) written++ }
    END { print mapped + 0, written + 0 }' "/proc/$1/smaps" 2>/dev/null)
  segments_mapped=${segments_mapped:-0} segments_written=${segments_written:-0}
}

# --- sound ---------------------------------------------------------------------------------------

# The RMS level in dB over both channels of a sound: sox's effects (one word, spaces between
# them), then the input file with its format options before it.
rms_db() {
  local effects=$1
  shift
  # shellcheck disable=SC2086 # the effects are words
  sox "$@" -n $effects stats 2>&1 | awk '/^RMS lev dB/ {print $4}'
}

# Byte offset of the first stereo frame of a raw 16-bit stereo file that is not silent; empty
# when all of it is.
first_sound() {
  local byte
  byte=$(cmp "$1" /dev/zero 2>/dev/null | awk '/differ/ {sub(",", "", $5); print $5}')
  [ -n "$byte" ] && echo $(((byte - 1) / 4 * 4))
}

# --- the pixels of a frame -------------------------------------------------------------------

# frame_verdict FILE PROFILE SCALE SIZE [LABEL]: frame-verdict's verdict on a screenshot of the
# rain, by the profile of its setting (native, small, wine, web), the scale its frame is drawn
# at, the size it must have and whether the fps label shows (shown, the default; hidden; any);
# verdict_options are added (--rain-channel blue for a rain of blue).
# The census goes to the log; a frame that fails sets frame_failure to the criterion and what is
# wrong, and returns false. judge_frame: the same, failing the case.
frame_verdict() {
  local file=$1 census status=0
  [ -x "${test_tools:-}/frame-verdict" ] || fail "no executable ${test_tools:-}/frame-verdict (build first)"
  census=$("$test_tools/frame-verdict" --profile "$2" --scale "$3" --size "$4" --label "${5:-shown}" \
    "${verdict_options[@]}" "$file" 2>"$work/verdict.err") || status=$?
  [ -z "$census" ] || log "$census"
  frame_failure=$(tail -n 1 "$work/verdict.err")
  frame_failure=${frame_failure#"frame-verdict: $file: "}
  [ "$status" -eq 0 ] || { [ -n "$frame_failure" ] || frame_failure="frame-verdict ended with status $status"; return 1; }
}
verdict_options=()
judge_frame() { frame_verdict "$@" || fail "$1: $frame_failure"; }

# highlights_within FILE X,Y,R SCALE: frame-verdict's check that a screenshot shows pale rose
# highlights, all within reach of the disc at X,Y of radius R (screenshot pixels) of a picture
# revealed through the rain drawn at SCALE. False, with frame_failure set, while they are missing;
# stray ones fail the case.
highlights_within() {
  local census status=0
  census=$("$test_tools/frame-verdict" --highlights-within "$2" --scale "$3" "$1" 2>"$work/verdict.err") || status=$?
  frame_failure=$(tail -n 1 "$work/verdict.err")
  frame_failure=${frame_failure#"frame-verdict: $1: "}
  [ "$status" -eq 0 ] && { log "$census"; return 0; }
  [[ $frame_failure == *"out of reach"* ]] && fail "$1: $frame_failure"
  return 1
}

# check_screenshot FILE PROFILE SCALE SIZE LABEL XWD-ARGUMENTS...: a screenshot of the window or
# screen, judged (frame_verdict). Where no label is expected, a head crossing its rectangle may look
# like one for a frame or two: the screenshot is taken again while only that fails, five looks at
# most.
check_screenshot() {
  local file=$1 profile=$2 scale=$3 size=$4 label=$5 look
  shift 5
  for look in 1 2 3 4 5; do
    screenshot "$file" "$@"
    frame_verdict "$file" "$profile" "$scale" "$size" "$label" && return 0
    [ "$label" = hidden ] && [[ $frame_failure == label:* ]] || break
    sleep 0.3
  done
  fail "$file: $frame_failure"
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
