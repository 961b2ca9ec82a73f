# The generic part of the test drivers, sourced first by every one of them: the scratch folder
# $work, logging and failing, one clock and one way to wait on it, processes, the driver's
# command line and its cases, and the X helpers (Xvfb, a window manager, windows, keys,
# screenshots). The demo's own helpers are in deluge-harness.sh beside it, which sources this.
# A driver sets test_tools to the Linux build's tests folder, where the harness's programs are.
#
# Every process started through these helpers is ended, and $work removed, on every way out.
# The process under test is program_pid (started by the driver): a failure says how it ended,
# and waiting for a window fails early once it has ended.

repo_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
script_name=$(basename "$0")
case_name=""
work=$(mktemp -d "${TMPDIR:-/tmp}/deluge-$script_name.XXXXXX")
xvfb_pid="" jwm_pid="" program_pid="" xvfb_problem="" found_window=""
# The files of $work whose last lines a failure prints; a driver may add its own.
failure_logs=(xvfb.log jwm.log xdotool.log)
# Commands that the way out runs, the last added first: a driver adds its own (at_exit).
exit_actions=()

log() { echo "$script_name${case_name:+ $case_name}: $*"; }

# Prints the logs that explain a failure, then fails the case.
fail() {
  echo "$script_name${case_name:+ $case_name}: FAIL: $*" >&2
  local file status=0
  if [ -n "$program_pid" ] && ! alive "$program_pid"; then
    wait "$program_pid" || status=$?
    program_pid=""
    echo "(the program under test had ended with status $status)" >&2
  fi
  for file in "${failure_logs[@]}"; do
    if [ -s "$work/$file" ]; then
      echo "--- $file (last lines)" >&2
      tail -n 20 "$work/$file" >&2
    fi
  done
  exit 1
}

# at_exit COMMAND: a line of shell that the way out runs (stopping a process of the driver's).
at_exit() { exit_actions+=("$1"); }

cleanup() {
  local i
  trap - EXIT INT TERM
  for ((i = ${#exit_actions[@]} - 1; i >= 0; i--)); do eval "${exit_actions[i]}"; done
  stop "$program_pid"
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

# --- the clock -------------------------------------------------------------------------------

# The one clock of the drivers, in milliseconds.
now_ms() {
  local microseconds=${EPOCHREALTIME//[.,]/}
  echo $((10#$microseconds / 1000))
}

# The milliseconds of a duration in seconds, whole or with decimals (2, 0.5, 2.25).
ms_of() {
  local whole=${1%.*} fraction=000
  [[ $1 == *.* ]] && fraction=${1#*.}000
  echo $((10#${whole:-0} * 1000 + 10#${fraction:0:3}))
}

# wait_until [-every SECONDS] SECONDS COMMAND...: runs COMMAND, every 0.05 s or as given, until
# it succeeds (true) or SECONDS have passed (false); it runs at least once. COMMAND runs in this
# shell: it may set variables, or fail the case when what it waits for can no longer come.
wait_until() {
  local wait_every=0.05 wait_deadline
  if [ "$1" = -every ]; then wait_every=$2; shift 2; fi
  wait_deadline=$(($(now_ms) + $(ms_of "$1")))
  shift
  until "$@"; do
    [ "$(now_ms)" -lt "$wait_deadline" ] || return 1
    sleep "$wait_every"
  done
}

# holds SECONDS COMMAND...: COMMAND stays true for SECONDS, checked every 0.1 s; false as soon as
# it is not.
holds() {
  local seconds=$1
  shift
  ! wait_until -every 0.1 "$seconds" not "$@"
}
not() { ! "$@"; }

# --- processes -------------------------------------------------------------------------------

# True while the process runs; false once it has ended, even before it is reaped.
alive() {
  local state
  [ -n "${1:-}" ] || return 1
  state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# Ends a process: SIGTERM, then SIGKILL after 2 s.
stop() {
  local pid=${1:-}
  [ -n "$pid" ] || return 0
  if alive "$pid"; then
    kill -TERM "$pid" 2>/dev/null
    wait_until -every 0.1 2 not alive "$pid" || kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
  return 0
}

# Ends a process and every process below it (a daemon's helpers and the programs it started),
# the lowest first.
stop_tree() {
  local child
  [ -n "${1:-}" ] || return 0
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do stop_tree "$child"; done
  stop "$1"
}

# Put last before a program, so that it gets SIGTERM if the driver is killed outright (a ctest
# timeout) and no X server outlives it even when the way out cannot run. (A change of user or
# group after it would clear the request again.)
parent_death=()
if setpriv --pdeathsig TERM true 2>/dev/null; then parent_death=(setpriv --pdeathsig TERM); fi

# Put before a program, so that file modes bind it even when the driver runs as root, which
# reads and writes anything: the program runs without the capabilities that override them.
honour_modes=()
if [ "$(id -u)" -eq 0 ]; then honour_modes=(setpriv --bounding-set -dac_override,-dac_read_search,-fowner); fi

# --- the driver ------------------------------------------------------------------------------

# driver_arguments USAGE ARGUMENTS...: the driver's command line, checked against its usage
# (CASE|--list, then the further arguments, those from the first in brackets on optional):
# sets case_name, or prints the usage and ends with status 2. --list takes nothing further.
driver_arguments() {
  local usage=$1 words required=0 word
  shift
  read -r -a words <<<"$usage"
  for word in "${words[@]:1}"; do [[ $word == \[* ]] && break; required=$((required + 1)); done
  case_name=${1:-}
  if [ -z "$case_name" ] || { [ "$case_name" = --list ] && [ $# -gt 1 ]; } ||
    { [ "$case_name" != --list ] && { [ $# -le $required ] || [ $# -gt ${#words[@]} ]; }; }; then
    echo "usage: $0 $usage" >&2
    exit 2
  fi
}

# folder_argument VARIABLE FOLDER [HINT]: sets VARIABLE to the folder's absolute path, or ends
# the driver saying that there is no such folder (and the hint: how to make it).
folder_argument() {
  local absolute
  if [ "$case_name" = --list ]; then printf -v "$1" %s "$2"; return 0; fi
  absolute=$(cd "$2" 2>/dev/null && pwd) || { echo "$script_name: no folder $2${3:+ ($3)}" >&2; exit 1; }
  printf -v "$1" %s "$absolute"
}

# need_built FILE...: each file exists and is executable, or the case fails (build first).
need_built() {
  local file
  [ "$case_name" != --list ] || return 0
  for file in "$@"; do [ -x "$file" ] || fail "no executable $file (build first)"; done
}

# Runs the driver's function case_NAME for case_name; --list prints the names of all of them.
run_case() {
  if [ "$case_name" = --list ]; then
    declare -F | awk '$3 ~ /^case_/ {name = substr($3, 6); gsub(/_/, "-", name); print name}'
    exit 0
  fi
  declare -F "case_${case_name//-/_}" >/dev/null || {
    echo "$script_name: no case '$case_name'; the cases: $(case_name=--list run_case | tr '\n' ' ')" >&2
    exit 2
  }
  "case_${case_name//-/_}"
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
  local screen=$1 number
  shift
  : >"$work/display"
  "${parent_death[@]}" Xvfb -displayfd 9 -screen 0 "$screen" -nolisten tcp -noreset "$@" \
    9>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_until 15 xvfb_reported || { xvfb_problem="Xvfb did not report a display within 15 s"; return 1; }
  number=$(head -n 1 "$work/display")
  [ -n "$number" ] || { xvfb_problem="Xvfb ended at start-up"; return 1; }
  export DISPLAY=":$number"
  xdpyinfo >/dev/null 2>&1 || { xvfb_problem="cannot connect to Xvfb on $DISPLAY"; return 1; }
}
xvfb_reported() { [ -s "$work/display" ] || ! alive "$xvfb_pid"; }

# Starts jwm without a tray or menu, and waits until it manages the screen.
start_jwm() {
  cat >"$work/jwmrc" <<'EOF'
<?xml version="1.0"?>
<JWM>
  <FocusModel>click</FocusModel>
</JWM>
EOF
  HOME=$work "${parent_death[@]}" jwm -f "$work/jwmrc" >"$work/jwm.log" 2>&1 &
  jwm_pid=$!
  wait_until 10 jwm_manages || fail "jwm did not take the screen within 10 s"
}
jwm_manages() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
  alive "$jwm_pid" || fail "jwm ended at start-up"
  return 1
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

# Waits for a window of this name; sets found_window. Fails early if the program under test has
# ended.
wait_window() {
  wait_until "$2" window_found "$1" || fail "no window \"$1\" appeared within $2 s"
}
window_found() {
  found_window=$(window_id "$1")
  [ -n "$found_window" ] && return 0
  [ -z "$program_pid" ] || alive "$program_pid" || fail "the program ended before a window \"$1\" appeared"
  return 1
}

# wait_key_window NAME SECONDS: waits up to SECONDS for the window NAME to take keys, and sets
# found_window to it. send_key sends a key to the window itself, whatever has the focus, but a
# key sent before the window is viewable and its program listens for key presses on it is lost;
# a program may need more (program_takes_keys).
wait_key_window() {
  wait_window "$1" "$2"
  wait_until "$2" window_takes_keys "$1" ||
    fail "the window \"$1\" did not take keys within $2 s (not viewable, or no key presses asked for)"
  program_takes_keys "$1" "$2"
}
window_takes_keys() {
  window_found "$1" && has_map_state "$found_window" IsViewable &&
    xwininfo -events -id "$found_window" 2>/dev/null |
    awk '/Someone wants these events:/ {asked = 1; next} /:/ {asked = 0} asked && $1 == "KeyPress" {keys = 1}
      END {exit !keys}'
}
# What the program of the window NAME needs besides, before a key reaches it: nothing for an X
# client of its own (Wine's windows need more: wine-harness.sh).
program_takes_keys() { return 0; }

# Waits until no window of this name is left.
wait_gone() {
  wait_until 5 not window_named "$1" || fail "the window \"$1\" stayed open"
}
window_named() { [ -n "$(window_id "$1")" ]; }

# WxH+X+Y of a window's client area, absolute.
window_geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X:/ {x = $NF} /Absolute upper-left Y:/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF}
    END {if (w != "") printf "%sx%s+%s+%s\n", w, h, x, y}'
}

# wait_geometry WINDOW WxH+X+Y: waits up to 5 s until the window's client area is there.
wait_geometry() {
  wait_until -every 0.1 5 has_geometry "$1" "$2" ||
    fail "the window's client area is $(window_geometry "$1"), expected $2"
}
has_geometry() { [ "$(window_geometry "$1")" = "$2" ]; }

# Waits until the window's map state is the given one (IsViewable, IsUnMapped).
wait_map_state() {
  wait_until 5 has_map_state "$1" "$2" || fail "the window $1 did not reach map state $2 within 5 s"
}
has_map_state() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: $2"; }

# Sends a key press and release; xdotool's own chatter goes to a log that a failure prints.
# xdotool sends a key to the window that has the focus through the XTEST extension, as the user's
# keyboard, and to any other with XSendEvent, deciding again for the release: when the program
# ends on the press and its window goes, the release is sent to a window that is no more, and the
# server keeps the key pressed, repeating it into whichever window takes the focus next. So the
# key is always released through XTEST as well (a release of a key that is not down does
# nothing). An error is not fatal: what the key must do is checked afterwards. (Wine takes a key
# sent to the window this way; a plain xdotool key does not reach it.)
send_key() {
  xdotool key --window "$1" "$2" >>"$work/xdotool.log" 2>&1 ||
    echo "(xdotool reported an error sending $2 to ${3:-window $1})" >>"$work/xdotool.log"
  held_keys || log "the key $2 sent to ${3:-window $1} was left pressed: released"
  xdotool keyup "$2" >>"$work/xdotool.log" 2>&1
  return 0
}

# True when the X server holds no key down; else false, with their names in held_keys_named
# (x-held-keys, in the build's tests folder $test_tools).
held_keys() {
  [ -x "${test_tools:-}/x-held-keys" ] || fail "no executable ${test_tools:-}/x-held-keys (build first)"
  held_keys_named=$("$test_tools/x-held-keys" 2>&1)
}

# Fails the case, naming them, when the X server holds keys down: a key left pressed would reach
# the next program's window as if the user held it.
expect_no_held_keys() {
  held_keys || fail "the X server holds keys down before the next program starts: $held_keys_named"
}

# screenshot FILE XWD-ARGUMENTS...: the window (-id ID) or the whole screen (-root) as a PNG.
screenshot() {
  local file=$1
  shift
  mkdir -p "$(dirname "$file")" || fail "cannot create $(dirname "$file")"
  xwd -silent "$@" | convert xwd:- -alpha off png:"$file" || fail "screenshot ($*) failed"
  log "screenshot: $file"
}
