#!/usr/bin/env bash
# End-to-end tests of the screensaver binary on a virtual X display (Xvfb), one case a run.
#
#   tests/drivers/saver.sh CASE RUN_DIR OUT_DIR WINDOW_HOST
#   tests/drivers/saver.sh --list
#
# CASE is one of the functions case_CASE below (--list prints them; CTest runs each as
# saver.CASE). RUN_DIR holds deluge-saver, OUT_DIR receives the screenshots, WINDOW_HOST is the
# test client that owns a window for the saver to draw into (tests/support/x_window_host.cpp);
# x-enlarge-check (tests/support/x_enlarge_check.cpp) is built beside it.
# Every X server, client, daemon and saver this script starts is ended on every way out of it.
set -uo pipefail
source "$(dirname "$0")/../harness/deluge-harness.sh"

driver_arguments 'CASE|--list RUN_DIR OUT_DIR WINDOW_HOST' "$@"
folder_argument run_dir "${2:-}"
out_dir=${3:-}/saver
window_host=${4:-}
build_dir=$(dirname "$run_dir")
data_dir=$(cd "$(dirname "$0")/../data" && pwd)
enlarge_check=$(dirname "$window_host")/x-enlarge-check
test_tools=$build_dir/tests

# The harness knows the program under test as program_pid, its stderr as deluge.err: the saver
# takes that place. The window's owner and the daemons are this driver's own.
host_pid="" daemon_pid=""
failure_logs+=(host.err daemon.log)
at_exit 'stop_tree "$daemon_pid"'
at_exit 'stop "$host_pid"'

saver_title="The DELUGE"

# Starts the saver with these arguments (deluge_env and deluge_wrapper as for the demo).
start_saver() { start_program "$run_dir" ./deluge-saver "$@"; }

# Starts the client that owns a window of this size; sets host_window to its id.
start_host() {
  "${parent_death[@]}" "$window_host" "$1" >"$work/host.out" 2>"$work/host.err" &
  host_pid=$!
  wait_until 10 host_shows_window || fail "the window host showed no window within 10 s"
}
host_shows_window() {
  host_window=$(head -n 1 "$work/host.out" 2>/dev/null)
  [ -n "$host_window" ] && return 0
  alive "$host_pid" || fail "the window host ended: $(cat "$work/host.err")"
  return 1
}

# Lets the saver run for the given seconds, failing if it ends meanwhile.
run_for() { holds "$1" alive "$program_pid" || fail "the saver ended while it should run"; }

# check_host_window NAME SIZE [PROFILE]: the rain in the host's window, with its label, each layer
# pixel a 2x2 block, as frame-verdict's profile (native, or small for a window of a few layer
# pixels, where the streams crowd) expects it.
check_host_window() {
  check_screenshot "$out_dir/$1.png" "${3:-native}" 2 "$2" shown -id "$host_window"
}

# library_render NAME MODULE: the module as the sound library plays it with the saver's calls, from
# its first sound on, 6 s of raw 16-bit stereo at 44100 Hz in $work/NAME.raw (play-module, through
# SDL's disk driver as fast as it renders).
library_render() {
  local folder=$work/render-$1 offset
  mkdir -p "$folder" && cp "$run_dir/fmod.dll" "$folder/" || fail "cannot make $folder"
  (cd "$folder" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$1-all.raw" SDL_DISKAUDIODELAY=0 \
    "$test_tools/play-module" 6 "$2") >"$work/render-$1.log" 2>&1 || fail "play-module $2 failed"
  offset=$(first_sound "$work/$1-all.raw")
  [ -n "$offset" ] || fail "the library played only silence for $2"
  tail -c +$((offset + 1)) "$work/$1-all.raw" >"$work/$1.raw"
}

# What the saver said on stderr, without SDL's own lines about its disk driver.
saver_said() { grep -v '^CRITICAL: ' "$work/deluge.err"; }

# expect_module_heard NAME MODULE: what the saver played ($work/audio.raw), from its first sound on,
# is the library's own render of MODULE (library_render) for its first 2 s at least, and not
# silent; logs its length and level.
expect_module_heard() {
  local offset bytes heard level
  library_render "$1" "$2"
  offset=$(first_sound "$work/audio.raw")
  [ -n "$offset" ] || fail "nothing was heard"
  tail -c +$((offset + 1)) "$work/audio.raw" >"$work/heard.raw"
  bytes=$(stat -c %s "$work/heard.raw")
  [ "$bytes" -ge $((2 * 44100 * 4)) ] || fail "only $bytes bytes were heard"
  cmp -s -n "$bytes" "$work/heard.raw" "$work/$1.raw" ||
    fail "what was heard is not $2 as the library plays it: $(cmp "$work/heard.raw" "$work/$1.raw" | head -n 1)"
  heard=$(awk -v b="$bytes" 'BEGIN {printf "%.1f", b / 4 / 44100}')
  level=$(rms_db "" -t raw -r 44100 -e signed -b 16 -c 2 "$work/heard.raw")
  awk -v l="$level" 'BEGIN {exit !(l > -40)}' || fail "what was heard is silent ($level dB)"
  log "heard $heard s of $(basename "$2") at $level dB, the library's own samples"
}

# Whether the saver's frames go through a shared-memory segment (MIT-SHM) or through the socket.
uses_shared_memory() { grep -q SYSV "/proc/$program_pid/maps" 2>/dev/null; }

# The first process named NAME among the descendants of PID, or nothing: a daemon starts its
# saver through a shell or a helper of its own.
descendant_named() {
  ps -e -o pid=,ppid=,comm= | awk -v root="$1" -v name="$2" '
    {parent[$1] = $2; command[$1] = $3}
    END {
      for (pid in parent) {
        if (command[pid] != name) continue
        for (p = parent[pid]; p > 1; p = parent[p]) if (p == root) { print pid; exit }
      }
    }'
}

# Waits for the daemon (daemon_pid) to start deluge-saver; sets daemon_saver.
wait_daemon_saver() {
  wait_until -every 0.1 15 daemon_started_saver ||
    fail "the daemon started no deluge-saver within 15 s: $(tail -n 5 "$work/daemon.log")"
  log "the daemon runs deluge-saver as process $daemon_saver"
}
daemon_started_saver() {
  daemon_saver=$(descendant_named "$daemon_pid" deluge-saver)
  [ -n "$daemon_saver" ] && return 0
  alive "$daemon_pid" || fail "the daemon ended: $(tail -n 5 "$work/daemon.log")"
  return 1
}

# Lets the daemon's saver run for the given seconds, failing if it ends meanwhile.
run_daemon_saver_for() {
  holds "$1" alive "$daemon_saver" || fail "the saver ended under the daemon: $(tail -n 5 "$work/daemon.log")"
}

# Waits up to 2 s for the daemon's saver to end.
expect_daemon_saver_ended() {
  local start
  start=$(now_ms)
  # A saver whose parent has ended stays a zombie until something reaps it: ended all the same.
  wait_until 2 not alive "$daemon_saver" ||
    fail "the saver still runs 2 s after $1: $(ps -o pid,stat,args -p "$daemon_saver" | tail -n 1)"
  log "the saver ended $(($(now_ms) - start)) ms after $1"
  grep -q 'graphics objects at exit' "$work/daemon.log" && fail "the saver left graphics objects unreleased"
  return 0
}

# The daemons run as an ordinary user (make_user_dir, with a copy of the saver). xscreensaver's
# settings in its home name deluge-saver -root -fps as its one program; xsecurelock's xscreensaver
# module reads the same file. Sets daemon_dir, daemon_home and daemon: the command that runs a
# program as the daemon's user, in its home, with the saver's folder first on its PATH.
make_daemon_home() {
  make_user_dir "$run_dir/deluge-saver"
  daemon_dir=$user_dir daemon_home=$user_home
  printf '%s\n' 'mode: one' 'selected: 0' 'lock: False' 'splash: False' 'fade: False' 'unfade: False' \
    'timeout: 0:30:00' 'programs: deluge-saver -root -fps \n' >"$daemon_home/.xscreensaver"
  [ "$(id -u)" -ne 0 ] || chown nobody:nogroup "$daemon_home/.xscreensaver" || fail "cannot give the settings to nobody"
  daemon=("${as_user[@]}" env -C "$daemon_home" -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME
    HOME="$daemon_home" XDG_RUNTIME_DIR="$daemon_home/runtime" PATH="$daemon_dir/bin:/usr/libexec/xscreensaver:/usr/bin:/bin"
    "${user_env[@]}")
}

# --- the cases -----------------------------------------------------------------------------

# Drawn into a window another client made, through MIT-SHM: the rain with its label, each layer
# pixel a 2x2 block that the server makes from the layer's own memory (no image of the window's
# size); its priority left as it was started with; SIGTERM ends it within a second with status 0
# and nothing left alive.
case_window_id() {
  local nice started
  need Xvfb xdpyinfo xwd convert
  start_xvfb 1280x1024x24
  start_host 1024x768
  # Five more than the driver's own, which may itself run under nice; 19 at most.
  started=$(($(nice) + 5 > 19 ? 19 : $(nice) + 5))
  deluge_wrapper=(nice -n 5)
  start_saver -window-id "$host_window" -fps
  run_for 2.5
  check_host_window window-id 1024x768
  nice=$(ps -o ni= -p "$program_pid" | tr -d ' ')
  [ "$nice" = "$started" ] || fail "the saver's nice value is $nice, it was started with $started"
  uses_shared_memory || fail "the server offers MIT-SHM, but the saver does not use it"
  # The layers are doubled by the server from their own memory, never copied into an image of the
  # window's size.
  shared_segments "$program_pid" 1024x768
  [ "$segments_mapped" = 0 ] || fail "the frame is copied into an image of the window's size"
  end_by_signal TERM 1
}

# -root draws into the window that XSCREENSAVER_WINDOW names, as a daemon starts its savers;
# on a server without MIT-SHM, through plain XPutImage.
case_root_env() {
  need Xvfb xdpyinfo xwd convert
  start_xvfb 1280x1024x24 -extension MIT-SHM
  xdpyinfo -queryExtensions | grep -q MIT-SHM && fail "Xvfb still offers MIT-SHM"
  start_host 1024x768
  deluge_env=(XSCREENSAVER_WINDOW="$host_window")
  start_saver -root -fps
  run_for 2.5
  check_host_window root-env 1024x768
  uses_shared_memory && fail "the saver maps shared memory on a server without MIT-SHM"
  end_by_signal TERM 1
}

# The window shrinks to 320x200, then to 1x1, then grows back to 1024x768: the rain follows each
# size.
case_resize() {
  need Xvfb xdpyinfo xwd convert xdotool
  start_xvfb 1280x1024x24
  start_host 1024x768
  start_saver -window-id "$host_window" -fps
  run_for 2
  check_host_window resize-1024x768 1024x768
  xdotool windowsize "$host_window" 320 200 || fail "xdotool could not resize the window"
  run_for 1.5
  check_host_window resize-320x200 320x200 small
  xdotool windowsize "$host_window" 1 1 || fail "xdotool could not resize the window"
  run_for 1.5
  xdotool windowsize "$host_window" 1024 768 || fail "xdotool could not resize the window"
  run_for 1.5
  check_host_window resize-back-1024x768 1024x768
  end_by_signal TERM 1
}

# The window is destroyed under the saver: it ends with status 0. A window id that does not exist
# at the start ends it the same way, saying so.
case_window_gone() {
  need Xvfb xdpyinfo
  start_xvfb 1280x1024x24
  start_host 1024x768
  start_saver -window-id "$host_window"
  run_for 1.5
  stop "$host_pid"
  host_pid=""
  expect_clean_exit 2 "its window was destroyed"
  grep -q 'there is no window' "$work/deluge.err" && fail "the saver took a destroyed window for a missing one"
  # A window that is not there at the start ends it the same way.
  start_saver -window-id 0x1fffff0
  expect_clean_exit 2 "it was given a window that does not exist"
  grep -q 'there is no window 0x1fffff0' "$work/deluge.err" || fail "the saver did not say the window is missing"
}

# Its own window, resizable, under a window manager: a key ends it, and so does the close box.
case_own_window() {
  local geometry hints
  need Xvfb xdpyinfo xwininfo xprop xdotool jwm wmctrl xwd convert
  start_xvfb 1280x1024x24
  start_jwm
  # At one screen pixel per layer pixel the window shows the demo's own 800x500 frame.
  start_saver -fps -scale 1
  wait_key_window "$saver_title" 10
  run_for 2
  geometry=$(window_geometry "$found_window")
  [ "${geometry%%+*}" = 800x500 ] || fail "the window's client area is ${geometry%%+*}, expected 800x500"
  hints=$(xprop -id "$found_window" WM_NORMAL_HINTS 2>/dev/null)
  grep -q 'maximum size' <<<"$hints" && fail "the window has a maximum size: $(tr '\n' ' ' <<<"$hints")"
  check_screenshot "$out_dir/own-window.png" native 1 800x500 shown -id "$found_window"
  # The frame is put on the window from its layer's own memory: the three layers are all the
  # segments of that size, and no image of the window's size is made to copy it into.
  shared_segments "$program_pid" 800x500
  [ "$segments_mapped" = 3 ] || fail "$segments_mapped segments of the window's size, expected the three layers alone"
  send_key "$found_window" q "the saver's window"
  expect_clean_exit 2 "the key q"

  start_saver
  wait_window "$saver_title" 10
  run_for 1
  wmctrl -c "$saver_title" || fail "wmctrl could not close the window"
  expect_clean_exit 2 "the close box"
}

# A bad option or value: one line naming it, the usage, status 2. -h: the usage, status 0.
case_bad_options() {
  local arguments status first
  while IFS='|' read -r arguments named; do
    status=0
    # shellcheck disable=SC2086
    (cd "$run_dir" && exec ./deluge-saver $arguments) >"$work/deluge.out" 2>"$work/deluge.err" || status=$?
    [ "$status" -eq 2 ] || fail "'$arguments' ended with status $status, expected 2"
    first=$(head -n 1 "$work/deluge.err")
    [[ $first == *"$named"* ]] || fail "'$arguments': the first line does not name $named: $first"
    sed -n 2p "$work/deluge.err" | grep -q '^usage: deluge-saver' || fail "'$arguments': no usage after the error"
    [ -s "$work/deluge.out" ] && fail "'$arguments' wrote to stdout"
  done <<'EOF'
-nonsense|-nonsense
-scale 0|0
-scale 12|12
-scale|-scale
-window-id|-window-id
-window-id zero|zero
-root -window-id 0x|0x
EOF
  status=0
  (cd "$run_dir" && exec ./deluge-saver --help) >"$work/deluge.out" 2>"$work/deluge.err" || status=$?
  [ "$status" -eq 0 ] && grep -q '^usage: deluge-saver' "$work/deluge.out" && [ ! -s "$work/deluge.err" ] ||
    fail "--help ended with status $status: $(cat "$work/deluge.out" "$work/deluge.err")"
  grep -q -- '-scale N' "$work/deluge.out" || fail "--help does not list -scale"
}

# -music with the sound library and the module beside the program, started from another folder
# as a daemon starts it: kv-deluge.it is heard, sample for sample as the library plays it.
case_music() {
  need Xvfb xdpyinfo sox
  start_xvfb 1280x1024x24
  start_host 1024x768
  start_program "$work" "$run_dir/deluge-saver" -window-id "$host_window" -music
  run_for 3
  end_by_signal TERM 1
  expect_module_heard default "$run_dir/kv-deluge.it"
}

# -module with a module of another format (the project's MOD loop), named from the folder the
# saver starts in: it turns the music on, and the loop is heard sample for sample as the library
# plays it. A file that is no module: one line saying so, and kv-deluge.it is heard instead.
case_module() {
  need Xvfb xdpyinfo sox
  start_xvfb 1280x1024x24
  start_host 1024x768
  cp "$data_dir/deluge-loop.mod" "$work/loop.mod" && echo "no module" >"$work/text.mod" || fail "cannot copy"
  start_program "$work" "$run_dir/deluge-saver" -window-id "$host_window" -module loop.mod
  run_for 4
  end_by_signal TERM 2
  [ -z "$(saver_said)" ] || fail "the saver said: $(saver_said)"
  expect_module_heard loop "$data_dir/deluge-loop.mod"
  rm -f "$work/audio.raw"
  start_program "$work" "$run_dir/deluge-saver" -window-id "$host_window" -module text.mod
  run_for 4
  end_by_signal TERM 2
  grep -qx "deluge-saver: module: cannot be read, or not a module the sound library plays; kv-deluge.it plays instead: $work/text.mod" \
    "$work/deluge.err" || fail "no line about the refused module: $(cat "$work/deluge.err")"
  expect_module_heard default "$run_dir/kv-deluge.it"
}

# The rain's own picture and colour: a light disc on black (make-disc-picture) in a rain of blue.
# The frame is the rain's, in blue (judged with its blue and green swapped); from frame 502,
# about 17 s in, the pale rose highlights fall on the disc, filled into the 512 x 384 layers
# (centre 256,192, radius 115.2: on the screen 512,384 and 230.4) and nowhere else. Nothing is
# said on stderr.
case_own_picture() {
  need Xvfb xdpyinfo xwd convert
  "$test_tools/make-disc-picture" "$work/disc.png" || fail "cannot make the disc picture"
  start_xvfb 1280x1024x24
  start_host 1024x768
  start_saver -window-id "$host_window" -picture "$work/disc.png" -color 0000FF -fps
  run_for 2
  verdict_options=(--rain-channel blue)
  check_host_window own-picture-blue 1024x768
  verdict_options=()
  local file=$out_dir/own-picture-revealed.png
  wait_until -every 2 45 revealed "$file" || fail "$file: $frame_failure"
  [ -z "$(saver_said)" ] || fail "the saver said: $(saver_said)"
  end_by_signal TERM 1
}
revealed() {
  alive "$program_pid" || fail "the saver ended"
  screenshot "$1" -id "$host_window" && highlights_within "$1" 512,384,230.4 2
}

# A message of the user's with glyphs and a colour of their own: the rain of "01" in blue, and,
# after the reveal begins, pale rose highlights over the message's letters (the screenshot kept
# to be looked at); a message too long and a colour that is none are each said in one line and
# cut or left at green, and the saver runs.
case_own_message() {
  local long
  need Xvfb xdpyinfo xwd convert
  start_xvfb 1280x1024x24
  start_host 1024x768
  printf -v long 'DELUGE %.0s' {1..40}
  start_saver -window-id "$host_window" -message "$long" -glyphs 01 -color red -fps
  run_for 2
  check_host_window own-message-said 1024x768
  grep -q '^deluge-saver: message: longer than 256 characters, cut after the 256th$' "$work/deluge.err" &&
    grep -q '^deluge-saver: color: not RRGGBB in hexadecimal (such as 00FF00), up to 8 of them separated by commas, or rainbow; the green rain: red$' \
      "$work/deluge.err" || fail "the saver did not say what it cut and left: $(cat "$work/deluge.err")"
  end_by_signal TERM 1
  start_saver -window-id "$host_window" -message "DELUGE" -glyphs 01 -color 0000FF -fps
  run_for 2
  verdict_options=(--rain-channel blue)
  check_host_window own-message-blue 1024x768
  verdict_options=()
  # The highlights, from frame 502 on.
  sleep 20
  screenshot "$out_dir/own-message-revealed.png" -id "$host_window"
  end_by_signal TERM 1
}

# -music with a sound library that it cannot read (mode 000; as root too, which otherwise reads
# anything): the rain runs silent, with at most one line on stderr and no box (no "Cannot find
# fmod.dll!"), opens no sound output, and SIGTERM ends it with status 0.
case_music_unreadable() {
  local file
  need Xvfb xdpyinfo xwd convert
  mkdir "$work/run" && cp "$run_dir/deluge-saver" "$run_dir/fmod.dll" "$run_dir/kv-deluge.it" "$work/run/" &&
    chmod 000 "$work/run/fmod.dll" || fail "cannot make $work/run"
  deluge_wrapper=("${honour_modes[@]}")
  "${deluge_wrapper[@]}" test ! -r "$work/run/fmod.dll" || fail "fmod.dll of mode 000 can still be read"
  start_xvfb 1280x1024x24
  start_host 1024x768
  start_program "$work/run" ./deluge-saver -window-id "$host_window" -fps -music
  run_for 2.5
  check_host_window music-unreadable 1024x768
  ! grep -q 'Cannot find fmod.dll!' "$work/deluge.err" || fail "the saver showed the box \"Cannot find fmod.dll!\""
  [ "$(wc -l <"$work/deluge.err")" -le 1 ] || fail "the saver wrote more than one line to stderr"
  [ ! -e "$work/audio.raw" ] || fail "a sound output was opened without a sound library"
  end_by_signal TERM 1
}

# On a 3840x2160 screen -scale 4 draws 960x540 layers: each layer pixel a 4x4 block, the hatch
# on its pattern in layer pixels and the label at its place.
case_scale4() {
  local file=$out_dir/scale4.png
  need Xvfb xdpyinfo xwd convert
  start_xvfb 3840x2160x24
  start_saver -root -scale 4 -fps
  run_for 3
  screenshot "$work/screen.png" -root
  # Every other screen pixel each way: a layer pixel becomes a 2x2 block, which the census
  # checks; the corner of 960x540 of those, 480x270 layer pixels, holds the label.
  convert "$work/screen.png" -sample 50% -crop 960x540+0+0 +repage "$file" || fail "cannot sample the screenshot"
  judge_frame "$file" native 2 960x540
  [ "$(identify -format %wx%h "$work/screen.png")" = 3840x2160 ] || fail "the screen is not 3840x2160"
  end_by_signal TERM 1
}

# The frame enlarged by the X server through RENDER, crossing to it at the layers' size from the
# layer's own memory, and on a server without RENDER by the saver itself, crossing at the
# screen's: at -scale 2 and 3 on a 2400x1500 screen (at -scale 3 the layers are the demo window's
# 800x500), each layer pixel is a block of the screen and the frame is the saver's as in any
# window. Before that, the server's enlarging against the CPU's pixel for pixel, where it is taken
# and where it is declined, of frames copied to the server and of frames shown from their own
# memory (x-enlarge-check).
case_enlarged() {
  local server scale file extensions
  need Xvfb xdpyinfo xwd convert
  [ -x "$enlarge_check" ] || fail "no executable $enlarge_check (build first)"
  for server in render cpu; do
    if [ "$server" = render ]; then start_xvfb 2400x1500x24; else start_xvfb 2400x1500x24 -extension RENDER; fi
    # Read whole first: grep -q would end the pipe early, and pipefail take that for a failure.
    extensions=$(xdpyinfo -queryExtensions)
    if grep -q '^ *RENDER ' <<<"$extensions"; then [ "$server" = render ]; else [ "$server" = cpu ]; fi ||
      fail "Xvfb does not offer RENDER as asked ($server)"
    "$enlarge_check" "$server" >"$work/enlarge.log" 2>&1 ||
      fail "x-enlarge-check $server: $(grep -v ': \(enlarged by the server\|shown from its own memory\), 0 pixels differ; after repaint 0$\|: declined, 0 pixels differ$' "$work/enlarge.log")"
    log "x-enlarge-check $server: $(wc -l <"$work/enlarge.log") cases pass"
    for scale in 2 3; do
      start_saver -root -fps -scale "$scale"
      run_for 2.5
      file=$out_dir/enlarged-$server-scale$scale.png
      check_screenshot "$file" native "$scale" 2400x1500 shown -root
      shared_segments "$program_pid" 2400x1500
      if [ "$server" = render ]; then
        [ "$segments_mapped" = 0 ] || fail "at -scale $scale the frame is enlarged into an image of the screen's size"
        shared_segments "$program_pid" $((2400 / scale))x$((1500 / scale))
        [ "$segments_mapped" -gt 0 ] || fail "at -scale $scale the frame does not cross to the server at the layers' size"
      else
        [ "$segments_written" -gt 0 ] ||
          fail "at -scale $scale without RENDER the frame does not cross to the server at the screen's size"
      fi
      end_by_signal TERM 1
    done
    stop_display
  done
}

# The real daemon as an ordinary user (make_daemon_home), with -root as its one program:
# activated, the screen shows the rain; deactivated, the saver has ended within 2 s.
case_xscreensaver() {
  local file=$out_dir/xscreensaver.png
  need Xvfb xdpyinfo xwd convert xscreensaver xscreensaver-command setpriv
  # Xvfb without access control, so that the daemon's user may connect.
  start_xvfb 1024x768x24 -ac
  make_daemon_home
  "${daemon[@]}" "${parent_death[@]}" xscreensaver -no-splash >"$work/daemon.log" 2>&1 &
  daemon_pid=$!
  wait_until -every 0.2 15 xscreensaver_answers || fail "xscreensaver did not answer within 15 s"
  "${daemon[@]}" xscreensaver-command -activate >>"$work/daemon.log" 2>&1 || fail "xscreensaver-command -activate failed"
  wait_daemon_saver
  run_daemon_saver_for 3
  check_screenshot "$file" native 2 1024x768 shown -root
  "${daemon[@]}" xscreensaver-command -deactivate >>"$work/daemon.log" 2>&1 ||
    fail "xscreensaver-command -deactivate failed"
  expect_daemon_saver_ended "xscreensaver was deactivated"
}
xscreensaver_answers() {
  "${daemon[@]}" xscreensaver-command -version >/dev/null 2>&1 && return 0
  alive "$daemon_pid" || fail "xscreensaver ended at start-up: $(tail -n 5 "$work/daemon.log")"
  return 1
}

# The MATE screensaver as an ordinary user (make_daemon_home), on a session bus of its own, with
# the installed menu entry as its one theme: activated, it runs the saver and the screen shows
# the rain; deactivated, the saver has ended within 2 s. It finds the entry through
# XDG_DATA_DIRS, but runs only programs of a few fixed folders, /usr/libexec/xscreensaver among
# them, where the package puts the saver and its entry names it: the install is staged for the
# prefix /usr, and the staged folder is mounted over that one in a mount namespace of the
# daemon's own (as an ordinary user, in a user namespace of its own, mapped back to that user
# inside).
case_mate() {
  local file=$out_dir/mate.png saver_folder=/usr/libexec/xscreensaver stage namespace map_back=""
  need Xvfb xdpyinfo xwd convert mate-screensaver mate-screensaver-command dbus-run-session gsettings unshare
  [ -d "$saver_folder" ] || fail "no folder $saver_folder to mount the staged one over (xscreensaver makes it)"
  namespace=(unshare --mount)
  if [ "$(id -u)" -ne 0 ]; then
    namespace=(unshare --user --map-root-user --mount)
    map_back="unshare --user --map-user=$(id -u) --map-group=$(id -g)"
  elif ! unshare --mount true 2>/dev/null; then
    # In a chroot the root is no mount point, so the namespace's mounts cannot be made private:
    # they keep the propagation they have, and the mount is taken away again at the end.
    namespace=(unshare --mount --propagation unchanged)
  fi
  "${namespace[@]}" true 2>"$work/daemon.log" || fail "cannot make a mount namespace: $(cat "$work/daemon.log")"
  start_xvfb 1024x768x24 -ac
  make_daemon_home
  stage=$daemon_dir/stage
  stage_install "$build_dir" "$stage" /usr
  printf '%s\n' 'gsettings set org.mate.screensaver mode single &&' \
    "  gsettings set org.mate.screensaver themes \"['screensavers-deluge-saver']\" &&" \
    '  gsettings set org.mate.screensaver lock-enabled false || exit 1' \
    'echo "$DBUS_SESSION_BUS_ADDRESS" >bus' 'exec mate-screensaver --no-daemon' >"$daemon_dir/mate-session"
  "${namespace[@]}" sh -c "mount --bind \"\$1\" \"\$2\" || exit 1
    target=\$2; shift 2
    $map_back \"\$@\" & daemon=\$!
    trap 'kill -TERM \$daemon' INT TERM
    wait \$daemon; status=\$?
    umount -l \"\$target\"; exit \$status" mount-saver \
    "$stage$saver_folder" "$saver_folder" "${daemon[@]}" XDG_DATA_DIRS="$stage/usr/share:/usr/share" NO_AT_BRIDGE=1 \
    "${parent_death[@]}" dbus-run-session -- sh "$daemon_dir/mate-session" >"$work/daemon.log" 2>&1 &
  daemon_pid=$!
  wait_until -every 0.2 15 mate_answers || fail "the MATE screensaver did not answer within 15 s"
  mate_command --activate >>"$work/daemon.log" 2>&1 || fail "mate-screensaver-command --activate failed"
  wait_daemon_saver
  run_daemon_saver_for 3
  # The entry runs the saver without -fps.
  check_screenshot "$file" native 2 1024x768 hidden -root
  mate_command --deactivate >>"$work/daemon.log" 2>&1 || fail "mate-screensaver-command --deactivate failed"
  expect_daemon_saver_ended "the MATE screensaver was deactivated"
}
# mate-screensaver-command as the daemon's user, on its session bus.
mate_command() {
  "${daemon[@]}" DBUS_SESSION_BUS_ADDRESS="$(cat "$daemon_home/bus" 2>/dev/null)" mate-screensaver-command "$@"
}
mate_answers() {
  [ -s "$daemon_home/bus" ] && mate_command --query >/dev/null 2>&1 && return 0
  alive "$daemon_pid" || fail "the MATE screensaver ended at start-up: $(tail -n 5 "$work/daemon.log")"
  return 1
}

# xsecurelock with its xscreensaver module, which runs the first program of the same settings
# with -root in the locker's saver window: the screen shows the rain; ending the locker ends it.
case_xsecurelock() {
  local file=$out_dir/xsecurelock.png
  need Xvfb xdpyinfo xwd convert xsecurelock
  make_daemon_home
  start_xvfb 1024x768x24
  HOME=$daemon_home XSECURELOCK_SAVER=saver_xscreensaver XSECURELOCK_XSCREENSAVER_PATH=$run_dir \
    "${parent_death[@]}" xsecurelock >"$work/daemon.log" 2>&1 &
  daemon_pid=$!
  wait_daemon_saver
  run_daemon_saver_for 3
  check_screenshot "$file" native 2 1024x768 shown -root
  kill -TERM "$daemon_pid"
  expect_daemon_saver_ended "xsecurelock was ended"
}

need_built "$run_dir/deluge-saver"
run_case
