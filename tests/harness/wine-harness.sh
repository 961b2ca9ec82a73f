# What the drivers of the Windows build under Wine share (drivers/wine-demo.sh for the demo,
# drivers/wine-saver.sh for the screensaver), on top of deluge-harness.sh, which this sources:
# their command line, the Wine prefix that both use (their case prefix makes it), the zip, the
# sound captured from Wine's ALSA output, and the screenshots of Wine's windows.
#
#   DRIVER CASE [WINDOWS_BUILD [LINUX_BUILD]]
#   DRIVER --list
#
# WINDOWS_BUILD is the MinGW build folder (default build-win32), LINUX_BUILD the Linux one
# (default build), whose programs the Windows ones are compared with and whose frame-verdict
# judges the screenshots. Screenshots go to WINDOWS_BUILD/wine-test/. The X server and this
# prefix's Wine processes are ended on every way out.

source "$(dirname "${BASH_SOURCE[0]}")/deluge-harness.sh"

dist_name=deluge-demo-1.42-win32
failure_logs+=(wineboot.log fmod-calls.log reg.log host.out key-ready.log)

# The driver's command line, and the Wine prefix WINDOWS_BUILD/wine for every Wine program it
# starts.
wine_driver_arguments() {
  driver_arguments 'CASE|--list [WINDOWS_BUILD [LINUX_BUILD]]' "$@"
  folder_argument windows_build "${2:-$repo_dir/build-win32}" "make windows first"
  folder_argument linux_build "${3:-$repo_dir/build}" "make build first"
  out_dir=$windows_build/wine-test
  test_tools=$linux_build/tests
  scr=$windows_build/run/deluge.scr
  export WINEPREFIX=$windows_build/wine WINEARCH=win32
  # No Mono or Gecko installer dialogs at prefix creation, no desktop menu entries.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export WINEDEBUG=-all
  # Ends every process of this prefix (the program under test included), and only those.
  [ "$case_name" = --list ] || at_exit '[ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null'
}

# --- the Wine prefix ---------------------------------------------------------------------------

# The version of the prefix that case_prefix makes; a prefix of another version is made anew.
prefix_version=3

# The prefix for every other case, made once (about 20 s). Wine 8 has no "Times New Roman", and
# its GDI+ finds a family by name alone, following no font links: the prefix gets a test font of
# that name, the Liberation Serif letters with IPA Mincho's half-width katakana, built here
# (tests/support/make_test_font.py) into its Fonts folder. Sound goes through Wine's ALSA driver,
# which the cases point at a file (capture_sound). Wine's relay trace, when a
# case turns it on, shows only the timer calls.
case_prefix() {
  need wine wineserver Xvfb xdpyinfo /usr/bin/python3
  [ "$(cat "$WINEPREFIX/.deluge-ready" 2>/dev/null)" = $prefix_version ] &&
    { log "the Wine prefix $WINEPREFIX is ready"; return 0; }
  start_xvfb 1280x1024x24
  log "making the Wine prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  timeout 120 wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed"
  wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /t REG_SZ /d alsa /f >>"$work/wineboot.log" 2>&1 ||
    fail "cannot choose the ALSA sound driver"
  wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d 'winmm.timeBeginPeriod;winmm.timeEndPeriod' \
    /f >>"$work/wineboot.log" 2>&1 || fail "cannot limit the relay trace"
  /usr/bin/python3 "$repo_dir/tests/support/make_test_font.py" "$WINEPREFIX/drive_c/windows/Fonts" \
    >>"$work/wineboot.log" 2>&1 || fail "cannot build the test font"
  timeout 60 wineserver -w || fail "wineserver did not settle"
  echo $prefix_version >"$WINEPREFIX/.deluge-ready"
}

# What every case but the prefix's needs: the tools, both builds and the prefix.
need_wine() {
  local file
  need wine wineserver Xvfb xdpyinfo xwininfo xdotool xwd convert i686-w64-mingw32-objdump sox soxi unzip
  for file in run/deluge.exe run/deluge.scr run/kv-deluge.it run/fmod.dll tests/double/fmod.dll \
    tests/double/winmm/winmm.dll tests/rain-trace.exe tests/atlas-sheet.exe tests/play-module.exe tests/scr-host.exe \
    tests/preview-window.exe tests/key-ready.exe $dist_name.zip; do
    [ -f "$windows_build/$file" ] || fail "no $windows_build/$file (make windows-dist first)"
  done
  for file in tests/rain-trace tests/play-module tests/frame-verdict tests/x-held-keys run/fmod.dll; do
    [ -e "$linux_build/$file" ] || fail "no $linux_build/$file (make build first)"
  done
  [ "$(cat "$WINEPREFIX/.deluge-ready" 2>/dev/null)" = $prefix_version ] ||
    fail "no Wine prefix $WINEPREFIX (the case 'prefix' makes it)"
}

# Wine's process teardown takes about 2 s after ExitProcess: the cases give a clean exit 10 s.

# --- the zip, the sound and the windows --------------------------------------------------------

# The zip as a user gets it, unpacked into an empty folder: sets dist_dir to its one folder.
unpack_dist() {
  local unpacked=$work/unpacked
  rm -rf "$unpacked" && mkdir -p "$unpacked" || fail "cannot make $unpacked"
  unzip -q "$windows_build/$dist_name.zip" -d "$unpacked" || fail "cannot unzip $dist_name.zip"
  [ "$(ls "$unpacked")" = $dist_name ] || fail "the zip does not hold the one folder $dist_name: $(ls "$unpacked")"
  dist_dir=$unpacked/$dist_name
}

# Points ALSA's default device, for the programs started from here on, at a WAV file through the
# file plugin over the null device. The configuration is ALSA's whole one (ALSA_CONFIG_PATH), so
# that the machine's own cannot take the device elsewhere: a sound server's hooks there, whose
# plugins Wine's 32-bit ALSA may lack, would leave it no default device at all.
capture_sound() {
  printf 'pcm.!default {\n  type file\n  slave.pcm { type null }\n  file "%s"\n  format "wav"\n}\n' "$1" \
    >"$work/capture.conf" || fail "cannot write $work/capture.conf"
  deluge_env=("ALSA_CONFIG_PATH=$work/capture.conf" "${deluge_env[@]}")
}

# expect_heard LEVEL: the level in dB of a capture (rms_db) is that of the module heard, not of
# silence; sets heard_level.
expect_heard() {
  heard_level=$1
  [ -n "$heard_level" ] && awk -v l="$heard_level" 'BEGIN {exit !(l > -40)}' ||
    fail "the capture is silent (${heard_level:-no} dB)"
}

# Wine hands a key that reaches one of its X windows to the focus of its own foreground window,
# which a window just made (a dialog, a message box) becomes only once it is shown and active: a
# key sent before then goes nowhere. So before a case sends keys to a window it waits, through
# wait_key_window, until key-ready.exe finds the window foreground, focused (itself or one of its
# controls), painted and answering messages.
program_takes_keys() {
  local started
  started=$(now_ms)
  timeout -k 5 $(($2 + 30)) wine "$windows_build/tests/key-ready.exe" "$1" "$2" 2>>"$work/key-ready.log" ||
    fail "the window \"$1\" did not take keys within $2 s: $(tail -n 1 "$work/key-ready.log")"
  log "the window \"$1\" takes keys (key-ready.exe ran $(($(now_ms) - started)) ms)"
  found_window=$(window_id "$1")
}

# Wine names a window before it maps it; a screenshot waits until it is viewable.
wine_screenshot() {
  wait_map_state "$1" IsViewable
  screenshot "$2" -id "$1"
}

# check_wine_window WINDOW FILE SCALE SIZE LABEL: a screenshot of the window, once it is
# viewable, judged by frame-verdict's profile for Wine (check_screenshot).
check_wine_window() {
  wait_map_state "$1" IsViewable
  check_screenshot "$2" wine "$3" "$4" "$5" -id "$1"
}
