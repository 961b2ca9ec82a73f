# The helpers for Wayland of the test drivers and benchmarks, on top of deluge-harness.sh (which
# this sources): a headless compositor run as an ordinary user (make_user_dir first), its clients
# (the screensaver, a grey window), its screenshots and its windows' places. Every compositor and
# client started here is ended on every way out.

source "$(dirname "${BASH_SOURCE[0]}")/deluge-harness.sh"

compositor_pid="" host_pid=""
failure_logs+=(compositor.log host.err)
at_exit 'stop "$host_pid"'
at_exit 'stop_tree "$compositor_pid"'

# The compositor's clients run as its user, with its home and its sockets: client_command sets
# client to the command that runs one so; on_compositor runs one.
client_command() {
  client=("${as_user[@]}" env HOME="$user_home" XDG_RUNTIME_DIR="$user_home/runtime" WAYLAND_DISPLAY="${wayland_socket:-}"
    SWAYSOCK="${sway_socket:-}" "${user_env[@]}")
}
on_compositor() {
  client_command
  "${client[@]}" "$@"
}

# start_sway SIZE...: sway on headless outputs HEADLESS-1, -2, ... of these sizes (WxH, or
# WxH@SCALE), side by side; no X server, no borders. Sets wayland_socket and sway_socket.
start_sway() {
  local config=$user_home/sway.config x=0 i=1 size
  {
    echo 'xwayland disable'
    echo 'default_border none'
    echo 'default_floating_border none'
    for size in "$@"; do
      echo "output HEADLESS-$i resolution ${size%@*} position $x 0 scale $([[ $size == *@* ]] && echo "${size#*@}" || echo 1)"
      x=$((x + ${size%%x*}))
      i=$((i + 1))
    done
  } >"$config"
  chmod 644 "$config"
  start_compositor sway WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=$# \
    sway -c "$config"
  sway_socket=$(compgen -G "$user_home/runtime/sway-ipc.*.sock" | head -n 1)
  [ -n "$sway_socket" ] || fail "sway made no IPC socket"
  wait_until 10 sway_answers || fail "sway did not answer within 10 s"
  log "sway runs on $wayland_socket with outputs $*"
}
sway_answers() { on_compositor swaymsg -t get_outputs >/dev/null 2>&1; }

# weston without layer-shell, on one headless output.
start_weston() { start_compositor weston weston --backend=headless-backend.so --width=800 --height=600 --idle-time=0; }

# KWin on its virtual back-end, one output of 1280x720, from the copy of kwin_wayland that
# make_user_dir put in user_dir/bin (Debian's carries a file capability that an ordinary user
# cannot take up in a container).
start_kwin() {
  start_compositor kwin "$user_dir/bin/kwin_wayland" --virtual --width 1280 --height 720 --socket wayland-0
}

# start_compositor NAME ENV... COMMAND...: the compositor as the user, until its socket appears.
start_compositor() {
  local name=$1
  shift
  "${as_user[@]}" env -C "$user_home" HOME="$user_home" XDG_RUNTIME_DIR="$user_home/runtime" PATH=/usr/bin:/bin \
    "${parent_death[@]}" env "$@" >"$work/compositor.log" 2>&1 &
  compositor_pid=$!
  wait_until 10 compositor_listens || fail "$name made no Wayland socket within 10 s"
}
compositor_listens() {
  wayland_socket=$(compgen -G "$user_home/runtime/wayland-[0-9]" | head -n 1)
  wayland_socket=${wayland_socket##*/}
  [ -n "$wayland_socket" ] && return 0
  alive "$compositor_pid" || fail "the compositor ended: $(tail -n 3 "$work/compositor.log")"
  return 1
}

# Starts the saver with these arguments as the compositor's client; its output in deluge.out and
# deluge.err, its process program_pid. saver_env adds NAME=VALUE pairs.
saver_env=()
start_saver() {
  client_command
  (exec env --default-signal=INT,TERM "${client[@]}" env -C "$user_home" "${saver_env[@]}" "${parent_death[@]}" \
    "$user_dir/bin/deluge-saver" "$@") >"$work/deluge.out" 2>"$work/deluge.err" &
  program_pid=$!
}

# Starts the grey window (host_pid) and waits until it is shown.
start_host() {
  client_command
  (exec "${client[@]}" "${parent_death[@]}" "$user_dir/bin/wayland-window-host") >"$work/host.out" 2>"$work/host.err" &
  host_pid=$!
  wait_until 10 grep -q '^shown' "$work/host.out" || fail "the grey window was not shown within 10 s: $(cat "$work/host.err")"
}

# shoot NAME OUTPUT: a screenshot of the output, $out_dir/NAME.png.
shoot() {
  mkdir -p "$out_dir" || fail "cannot make $out_dir"
  on_compositor grim -o "$2" - >"$out_dir/$1.png" 2>"$work/grim.err" || fail "grim -o $2 failed: $(cat "$work/grim.err")"
  log "screenshot: $out_dir/$1.png"
}

# window_rect KEY VALUE: the place of the window whose KEY (name, app_id) is VALUE: WxH+X+Y on
# the desktop, "full" after it when it is full screen; nothing while there is none.
window_rect() {
  on_compositor swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
key, value = sys.argv[1], sys.argv[2]
def walk(node):
    if node.get(key) == value and node.get("type") in ("con", "floating_con"):
        r = node["rect"]
        print("%dx%d+%d+%d%s" % (r["width"], r["height"], r["x"], r["y"], " full" if node.get("fullscreen_mode") else ""))
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []): walk(child)
walk(json.load(sys.stdin))' "$1" "$2"
}
host_rect() { window_rect app_id wayland-window-host; }

