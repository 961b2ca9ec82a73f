# The shared library of the tests that drive real X clients on a virtual display (Xvfb):
# scripts/e2e-test, scripts/fault-test, scripts/wine-test, scripts/saver-test,
# tests/install_test.sh and bench/cpu-use source it. It makes the scratch folder $work and ends every X server, window
# manager and demo process started through it on every way out.
#
# Before sourcing, a driver may set case_name (named in its log lines), census_tool (the
# png-census program, for frame_census) and run_dir (the demo's working folder, for
# start_deluge). A driver's cases are its functions case_NAME (with - for _ in NAME):
# run_case runs one by name, and `DRIVER --list` prints their names, which is where CTest
# takes its list from.

title="The DELUGE v1.42 by QAX"
script_name=$(basename "$0")
case_name=${case_name:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/deluge-$script_name.XXXXXX")
xvfb_pid="" jwm_pid="" deluge_pid="" xvfb_problem="" found_window="" main_window=""
# The files of $work whose last lines a failure prints; a driver may add its own.
failure_logs=(deluge.err deluge.out xvfb.log jwm.log xdotool.log)

# Processes started here get SIGTERM if the driver is killed outright (a ctest timeout), so
# that no X server outlives it even when the EXIT trap cannot run.
parent_death=()
if setpriv --pdeathsig TERM true 2>/dev/null; then parent_death=(setpriv --pdeathsig TERM); fi

log() { echo "$script_name${case_name:+ $case_name}: $*"; }

# Prints the logs that explain a failure, then fails the case.
fail() {
  echo "$script_name${case_name:+ $case_name}: FAIL: $*" >&2
  local file status=0
  if [ -n "$deluge_pid" ] && ! alive "$deluge_pid"; then
    wait "$deluge_pid" || status=$?
    deluge_pid=""
    echo "(the demo had ended with status $status)" >&2
  fi
  for file in "${failure_logs[@]}"; do
    if [ -s "$work/$file" ]; then
      echo "--- $file (last lines)" >&2
      tail -n 20 "$work/$file" >&2
    fi
  done
  exit 1
}

# True while the process runs; false once it has ended, even before it is reaped.
alive() {
  local state
  [ -n "${1:-}" ] || return 1
  state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# Ends a process: SIGTERM, then SIGKILL after 2 s.
stop() {
  local pid=${1:-} _
  [ -n "$pid" ] || return 0
  alive "$pid" || { wait "$pid" 2>/dev/null; return 0; }
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 20); do alive "$pid" || break; sleep 0.1; done
  alive "$pid" && kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}

# A driver may define cleanup_hook for its own processes (Wine's server); it runs first.
cleanup() {
  trap - EXIT INT TERM
  if declare -F cleanup_hook >/dev/null; then cleanup_hook; fi
  stop "$deluge_pid"
  stop "$jwm_pid"
  stop "$xvfb_pid"
  # A case may have made folders read-only.
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'fail "interrupted"' INT TERM

need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "'$tool' is not installed (scripts/install-deps installs it)"
  done
}

# Runs the driver's function case_NAME; --list prints the names of all of them.
run_case() {
  local name=$1
  if [ "$name" = --list ]; then
    declare -F | awk '$3 ~ /^case_/ {name = substr($3, 6); gsub(/_/, "-", name); print name}'
    exit 0
  fi
  declare -F "case_${name//-/_}" >/dev/null ||
    { echo "$script_name: no case '$name'; the cases: $(run_case --list | tr '\n' ' ')" >&2; exit 2; }
  "case_${name//-/_}"
  log "PASS"
}

# --- the X display ---------------------------------------------------------------------------

# start_xvfb SCREEN [XVFB-ARGUMENTS...]: starts Xvfb with a screen of the given size (WxHxDEPTH)
# and any further arguments of the server (-ac, -extension NAME) on the first free display number
# (the server picks it and reports it on fd 9) and exports DISPLAY. Another server that is ending on
# that number at the same moment (other tests on this machine) can take the new one's socket
# away with its own, and a loaded machine can hold a start up: then another server is started.
start_xvfb() {
  local attempt
  for attempt in 1 2 3; do
    try_xvfb "$@" && return 0
    log "Xvfb attempt $attempt: $xvfb_problem"
    stop "$xvfb_pid"
  done
  fail "$xvfb_problem"
}

# Sets xvfb_pid and DISPLAY, or xvfb_problem to what went wrong.
try_xvfb() {
  local screen=$1 deadline=$((SECONDS + 15)) number=""
  shift
  : >"$work/display"
  "${parent_death[@]}" Xvfb -displayfd 9 -screen 0 "$screen" -nolisten tcp -noreset "$@" \
    9>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  while [ -z "$number" ]; do
    alive "$xvfb_pid" || { xvfb_problem="Xvfb ended at start-up"; return 1; }
    [ $SECONDS -lt $deadline ] || { xvfb_problem="Xvfb did not report a display within 15 s"; return 1; }
    sleep 0.05
    number=$(head -n 1 "$work/display" 2>/dev/null)
  done
  export DISPLAY=":$number"
  xdpyinfo >/dev/null 2>&1 || { xvfb_problem="cannot connect to Xvfb on $DISPLAY"; return 1; }
}

# Starts jwm without a tray or menu, and waits until it manages the screen.
start_jwm() {
  local deadline=$((SECONDS + 10))
  cat >"$work/jwmrc" <<'EOF'
<?xml version="1.0"?>
<JWM>
  <FocusModel>click</FocusModel>
</JWM>
EOF
  HOME=$work "${parent_death[@]}" jwm -f "$work/jwmrc" >"$work/jwm.log" 2>&1 &
  jwm_pid=$!
  while [ $SECONDS -lt $deadline ]; do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    alive "$jwm_pid" || fail "jwm ended at start-up"
    sleep 0.05
  done
  fail "jwm did not take the screen within 10 s"
}

# Ends the window manager, if any, and the X server.
stop_display() {
  stop "$jwm_pid"
  stop "$xvfb_pid"
  jwm_pid="" xvfb_pid=""
}

screen_size() { xdpyinfo 2>/dev/null | awk '/dimensions:/ {print $2; exit}'; }

# --- windows ---------------------------------------------------------------------------------

# The id of the newest window with exactly this name, or nothing. The whole tree is searched:
# under a window manager the client is a child of its frame, and xdotool cannot see message
# boxes.
window_id() {
  xwininfo -root -tree 2>/dev/null | awk -v name="\"$1\":" 'index($0, " " name " ") {id = $1} END {print id}'
}

# Waits for a window of this name; sets found_window. Fails early if the demo has ended.
wait_window() {
  local name=$1 seconds=$2 deadline=$((SECONDS + $2))
  found_window=""
  while [ $SECONDS -lt $deadline ]; do
    found_window=$(window_id "$name")
    [ -n "$found_window" ] && return 0
    alive "$deluge_pid" || fail "the demo ended before a window \"$name\" appeared"
    sleep 0.05
  done
  fail "no window \"$name\" appeared within $seconds s"
}

# Waits until no window of this name is left.
wait_gone() {
  local name=$1 deadline=$((SECONDS + 5))
  while [ -n "$(window_id "$name")" ]; do
    [ $SECONDS -lt $deadline ] || fail "the window \"$name\" stayed open"
    sleep 0.05
  done
}

# WxH+X+Y of a window's client area, absolute.
window_geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X:/ {x = $NF} /Absolute upper-left Y:/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF}
    END {if (w != "") printf "%sx%s+%s+%s\n", w, h, x, y}'
}

# Waits until the window's map state is the given one (IsViewable, IsUnMapped).
wait_map_state() {
  local window=$1 state=$2 deadline=$((SECONDS + 5))
  until xwininfo -id "$window" 2>/dev/null | grep -q "Map State: $state"; do
    [ $SECONDS -lt $deadline ] || fail "the window $window did not reach map state $state within 5 s"
    sleep 0.05
  done
}

# Sends a key press and release; xdotool's own chatter goes to a log that a failure prints.
# An error is not fatal: the demo may end on the press and take its window away before the
# release reaches it. What the key must do is checked afterwards. (Wine takes a key sent to the
# window this way; a plain xdotool key does not reach it.)
send_key() {
  xdotool key --window "$1" "$2" >>"$work/xdotool.log" 2>&1 && return 0
  echo "(xdotool reported an error sending $2 to ${3:-window $1})" >>"$work/xdotool.log"
  # xdotool presses a key of the focused window through the XTEST extension; when the window
  # went away on the press, the release went nowhere and the server holds the key down,
  # repeating it into whichever window takes the focus next. Release it.
  xdotool keyup "$2" >>"$work/xdotool.log" 2>&1
  return 0
}

# screenshot FILE XWD-ARGUMENTS...: the window (-id ID) or the whole screen (-root) as a PNG.
screenshot() {
  local file=$1
  shift
  mkdir -p "$(dirname "$file")" || fail "cannot create $(dirname "$file")"
  xwd -silent "$@" | convert xwd:- -alpha off png:"$file" || fail "screenshot ($*) failed"
  log "screenshot: $file"
}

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

# --- the demo --------------------------------------------------------------------------------

# start_program FOLDER COMMAND...: starts a program of the demo in that folder, its output in
# $work/deluge.out and deluge.err, and sets deluge_pid. SIGINT and SIGTERM are reset to their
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
    exec env --default-signal=INT,TERM "${deluge_env[@]}" "${parent_death[@]}" "${deluge_wrapper[@]}" "$@"
  ) >"$work/deluge.out" 2>"$work/deluge.err" &
  deluge_pid=$!
}

# The demo built for Linux, in its working folder run_dir.
start_deluge() { start_program "$run_dir" ./deluge; }

# Waits until the main window is up for good: the same id, viewable, in two looks 0.3 s apart.
# (The first frame may replace the window that SDL created first.) Sets main_window.
wait_main_window() {
  local deadline=$((SECONDS + 10)) previous=""
  wait_window "$title" 10
  while [ $SECONDS -lt $deadline ]; do
    main_window=$(window_id "$title")
    if [ -n "$main_window" ] && [ "$main_window" = "$previous" ] &&
      xwininfo -id "$main_window" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      return 0
    fi
    alive "$deluge_pid" || fail "the demo ended while its window was opening"
    previous=$main_window
    sleep 0.3
  done
  fail "the window \"$title\" did not settle within 10 s"
}

# maps_shared_segment PID WIDTHxHEIGHT: whether the process has a shared-memory segment (MIT-SHM)
# mapped of the size of an image of that many 32-bit pixels, rounded up to whole pages: what a
# frame crosses to the X server through.
maps_shared_segment() {
  local range bytes=$((${2%x*} * ${2#*x} * 4))
  for range in $(awk '/SYSV/ {print $1}' "/proc/$1/maps" 2>/dev/null); do
    [ $((16#${range#*-} - 16#${range%-*})) -eq $(((bytes + 4095) / 4096 * 4096)) ] && return 0
  done
  return 1
}

# Answers the start-up question with a key: Return (Yes) or Escape (No).
answer_question() {
  local key=$1
  wait_window "Question" 15
  send_key "$found_window" "$key" "the question box"
  wait_gone "Question"
}

# Waits up to the given seconds for the demo to end and checks that it ended with status 0
# and a clean shutdown.
expect_clean_exit() {
  local seconds=$1 what=$2 deadline status=0
  deadline=$(($(date +%s%N) + seconds * 1000000000))
  while alive "$deluge_pid"; do
    [ "$(date +%s%N)" -lt "$deadline" ] || fail "the demo still runs ${seconds} s after $what"
    sleep 0.05
  done
  wait "$deluge_pid" || status=$?
  deluge_pid=""
  [ "$status" -eq 0 ] || fail "the demo ended with status $status after $what (expected 0)"
  if grep -q 'graphics objects at exit' "$work/deluge.err"; then
    fail "the demo left graphics objects unreleased after $what"
  fi
}

# Checks a screenshot of the running demo: its size, the label, the hatch showing through
# between the rain's trails, a frame that is not washed out, and at scale 2 and up that each frame
# pixel is a block of the screen.
check_frame() {
  local file=$1 scale=$2 size=$3
  frame_census "$file" "$scale" native
  [ "${census_width}x$census_height" = "$size" ] || fail "$file is ${census_width}x$census_height, expected $size"
  [ "$census_light_in" -ge $((5 * scale * scale)) ] ||
    fail "the fps label is missing: $census_light_in light pixels in its rectangle"
  [ $((census_light_out * 100)) -lt $((census_outside * 3)) ] ||
    fail "the frame is washed out: $census_light_out of $census_outside pixels outside the label are light"
  [ $((census_hatch_on * 5)) -ge $((census_places * 2)) ] ||
    fail "the hatch is missing: $census_hatch_on of its $census_places places are dark green"
  [ "$census_hatch_off" -eq 0 ] || fail "$census_hatch_off dark green hatch pixels lie off the 25% pattern"
  [ "$census_uneven" -eq 0 ] ||
    fail "$census_uneven pixels differ from their ${scale}x$scale block: the frame is not enlarged by $scale"
}

# Starts full screen on a 1366x768 screen under jwm and waits until the window covers it; any
# arguments go to the X server.
start_fullscreen() {
  local deadline geometry=""
  need Xvfb xdpyinfo xwininfo xprop xdotool jwm xwd convert
  start_xvfb 1366x768x24 "$@"
  start_jwm
  start_deluge
  answer_question Return
  wait_main_window
  deadline=$((SECONDS + 5))
  while [ $SECONDS -lt $deadline ]; do
    geometry=$(window_geometry "$(window_id "$title")")
    [ "$geometry" = 1366x768+0+0 ] && return 0
    sleep 0.1
  done
  fail "the full-screen window is $geometry, expected 1366x768+0+0"
}
