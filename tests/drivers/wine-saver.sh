#!/usr/bin/env bash
# The Windows screensaver deluge.scr under Wine on a virtual X display (Xvfb), one case a run,
# each started from another working folder than its own, as Windows starts it from System32, with
# its settings in the registry written by wine reg add. The demo's cases are in wine-demo.sh
# beside this; the command line and what both share are in tests/harness/wine-harness.sh.
#
#   tests/drivers/wine-saver.sh CASE [WINDOWS_BUILD [LINUX_BUILD]]
#   tests/drivers/wine-saver.sh --list
#
# CASE is one of the functions case_CASE below or the harness's case_prefix, which makes the Wine
# prefix that the others need (--list prints them; CTest runs each as wine.CASE).
set -uo pipefail
source "$(dirname "$0")/../harness/wine-harness.sh"

wine_driver_arguments "$@"
scr_key='HKCU\Software\The DELUGE'

# The screensaver's settings key made anew with the given values, each NAME TYPE DATA (reg add's
# /v, /t and /d); none: no key at all.
saver_values() {
  wine reg delete "$scr_key" /f >>"$work/reg.log" 2>&1
  while [ $# -ge 3 ]; do
    wine reg add "$scr_key" /v "$1" /t "$2" /d "$3" /f >>"$work/reg.log" 2>&1 || fail "cannot write the value $1"
    shift 3
  done
}

# saver_texts NAME=VALUE...: the screensaver's text values (REG_SZ) added to its key, in any
# script: written as a registry file in UTF-16, as regedit reads it (Windows' own format), so
# that no code page stands between the test and the registry.
saver_texts() {
  local pair value
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\The DELUGE]\r\n'
    for pair in "$@"; do
      value=${pair#*=}
      value=${value//\\/\\\\}
      printf '"%s"="%s"\r\n' "${pair%%=*}" "$value"
    done
  } | iconv -f UTF-8 -t UTF-16 >"$work/texts.reg" || fail "cannot write $work/texts.reg"
  wine regedit /s "$(winepath -w "$work/texts.reg")" >>"$work/reg.log" 2>&1 || fail "regedit could not import the values"
}

# The display's dots per inch as Wine reads them (LogPixels, where winecfg writes it and where
# the desktop's settings keep it) for every program started after; 96 again on the way out, so
# that the other cases, which share the prefix, see the usual display.
display_dpi() {
  local key
  for key in 'HKCU\Control Panel\Desktop' 'HKCC\Software\Fonts'; do
    wine reg add "$key" /v LogPixels /t REG_DWORD /d "$1" /f >>"$work/reg.log" 2>&1 ||
      fail "cannot set LogPixels under $key"
    at_exit "wine reg add '$key' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1"
  done
}

# The screensaver's text values as the registry holds them, NAME=VALUE a line, sorted (regedit's
# export, in UTF-16, read back as UTF-8).
stored_texts() {
  rm -f "$work/export.reg"
  wine regedit /e "$(winepath -w "$work/export.reg")" 'HKEY_CURRENT_USER\Software\The DELUGE' >>"$work/reg.log" 2>&1 ||
    fail "regedit could not export the values"
  iconv -f UTF-16 -t UTF-8 "$work/export.reg" | tr -d '\r' | sed -n 's/^"\([A-Za-z]*\)"="\(.*\)"$/\1=\2/p' |
    sed 's/\\\\/\\/g' | sort
}

# The tests' disc picture (make-disc-picture) and the project's MOD loop in the prefix's C:
# drive, as a user's own files lie there.
user_files() {
  mkdir -p "$WINEPREFIX/drive_c/deluge-test" &&
    "$test_tools/make-disc-picture" "$WINEPREFIX/drive_c/deluge-test/disc.png" &&
    cp "$repo_dir/tests/data/deluge-loop.mod" "$WINEPREFIX/drive_c/deluge-test/loop.mod" ||
    fail "cannot put the user's files into the prefix"
}

# Starts the screensaver with the arguments from $work, its sound captured into $work/capture.wav
# and Wine's trace of the sound output in deluge.err.
start_scr() {
  deluge_env=(WINEDEBUG=-all,+winmm)
  capture_sound "$work/capture.wav"
  start_program "$work" wine "$1" "${@:2}"
}

# deluge.scr /s (or the given screensaver) and its window over the whole screen, as main_window.
start_screens() {
  start_scr "${1:-$scr}" /s
  wait_key_window "The DELUGE" 20
  main_window=$found_window
  wait_geometry "$main_window" 1280x1024+0+0
}

# A fresh display, no settings in the registry, and /s running over the screen.
start_default_screens() {
  need_wine
  start_xvfb 1280x1024x24
  saver_values
  start_screens
}

# check_screens FILE SCALE shown|hidden: /s over the 1280 x 1024 screen shows the rain, each frame
# pixel a block of SCALE, with the label or without it (frame-verdict's profile for Wine).
check_screens() {
  # The label shows once its first second has passed.
  sleep 2
  check_wine_window "$main_window" "$1" "$2" 1280x1024 "$3"
}

# Nothing was played: no waveOut device opened, nothing captured.
expect_silence() {
  ! grep -q waveOutOpen "$work/deluge.err" || fail "a sound output was opened"
  [ ! -s "$work/capture.wav" ] || [ "$(soxi -s "$work/capture.wav" 2>/dev/null)" = 0 ] ||
    fail "sound was captured: $(soxi -s "$work/capture.wav" 2>/dev/null) frames"
}

# --- the cases --------------------------------------------------------------------------------

# /s: a window over the whole screen with the rain at scale 2, no label and no sound. The pointer
# starts in the middle of the screen: moved by 2 pixels (a desk that shakes) it leaves the
# screensaver running; by 40 (the user is back) it ends it with status 0.
case_scr_screens() {
  start_default_screens
  check_screens "$out_dir/scr-screens.png" 2 hidden
  xdotool mousemove_relative 2 1 >>"$work/xdotool.log" 2>&1
  holds 1 alive "$program_pid" || fail "the screensaver ended when the pointer moved by 2 pixels"
  xdotool mousemove_relative 40 0 >>"$work/xdotool.log" 2>&1
  expect_clean_exit 10 "the pointer moved by 40 pixels"
  [ -z "$(window_id "The DELUGE")" ] || fail "the window stayed"
  expect_silence
  log "the rain at scale 2 over the whole screen, no label, silent; ended by the pointer moving 40 pixels"
}

# A second /s (Windows starting the screensaver again) ends at once with status 0 and no window;
# the first goes on, and a key ends it.
case_scr_key() {
  local started status=0 took
  start_default_screens
  started=$(now_ms)
  (cd "$work" && timeout 20 wine "$scr" /s) >"$work/second.out" 2>&1 || status=$?
  took=$(($(now_ms) - started))
  [ $status -eq 0 ] || fail "the second /s ended with status $status"
  [ $took -lt 10000 ] || fail "the second /s took $took ms to end"
  alive "$program_pid" || fail "the first /s ended with the second"
  [ "$(xwininfo -root -tree | grep -c '"The DELUGE":')" -eq 1 ] || fail "the second /s opened a window"
  end_by_key "$main_window" 10
  log "a second /s ended after $took ms with status 0; a key ended the first"
}

# On a display of 144 DPI with no scale stored, /s covers the screen at its real 1152 x 864 pixels
# (a size that 3 divides) with the rain at scale 3, the scale that DPI gives, its glyphs drawn as
# at 96 DPI. The settings dialog is drawn for that DPI, half as large again as at 96 (about 400
# pixels wide there), shows 3, and OK stores it.
case_scr_dpi() {
  local width stored
  need_wine
  display_dpi 144
  start_xvfb 1152x864x24
  saver_values
  start_scr "$scr" /s
  wait_key_window "The DELUGE" 20
  main_window=$found_window
  wait_geometry "$main_window" 1152x864+0+0
  sleep 2
  check_wine_window "$main_window" "$out_dir/scr-dpi144-screens.png" 3 1152x864 hidden
  end_by_key "$main_window" 10
  start_scr "$scr" /c
  wait_key_window "The DELUGE settings" 20
  wine_screenshot "$found_window" "$out_dir/scr-dpi144-dialog.png"
  width=$(xwininfo -id "$found_window" | awk '/^ *Width:/ {print $2}')
  [ "${width:-0}" -ge 560 ] || fail "the dialog is ${width:-no} pixels wide at 144 DPI"
  send_key "$found_window" Return
  expect_clean_exit 10 "OK"
  stored=$(wine reg query "$scr_key" /v Scale 2>>"$work/reg.log" | tr -d '\r' | awk '$1 == "Scale" {print $3}')
  [ "$stored" = 0x3 ] || fail "OK stored the scale ${stored:-nowhere}, not 3"
  log "144 DPI: /s over 1152x864 at scale 3 ($out_dir/scr-dpi144-screens.png); the dialog $width pixels wide" \
    "($out_dir/scr-dpi144-dialog.png), OK stored scale 3"
}

# A mouse button ends /s with status 0.
case_scr_button() {
  start_default_screens
  sleep 1
  # A click where the pointer is: XTEST, as a user's button.
  xdotool click 1 >>"$work/xdotool.log" 2>&1
  expect_clean_exit 10 "a mouse button"
  log "a mouse button ended /s with status 0"
}

# Keys go to the program that is active: another program's window becoming active ends /s.
case_scr_activation() {
  local other
  start_default_screens
  (cd "$work" && exec "${parent_death[@]}" wine notepad) >"$work/notepad.out" 2>&1 &
  other=$!
  at_exit "stop $other"
  expect_clean_exit 15 "another program's window opened"
  log "another program's window ended /s with status 0"
}

# Values written into the registry are used (scale 4, the label); each one that is out of range
# or of another type reads as its default (scale 2, no label, no music).
case_scr_settings() {
  need_wine
  start_xvfb 1280x1024x24
  saver_values Scale REG_DWORD 4 FrameRate REG_DWORD 1
  start_screens
  check_screens "$out_dir/scr-scale-4.png" 4 shown
  end_by_key "$main_window" 10
  local values
  for values in "Scale REG_DWORD 0 FrameRate REG_DWORD 2 Music REG_DWORD 2" "Scale REG_DWORD 99 Music REG_SZ 1" \
    "Scale REG_SZ 4 FrameRate REG_SZ 1"; do
    # shellcheck disable=SC2086 # the words are the values
    saver_values $values
    start_screens
    check_screens "$out_dir/scr-defaults.png" 2 hidden
    end_by_key "$main_window" 10
    expect_silence
    log "$values: the defaults"
  done
  log "scale 4 with the label from the registry; bad values gave scale 2, no label, no music"
}

# The zip as a user installs it, the music on: Windows starts a screensaver in System32, so the
# sound library and the module are found beside the program, not in the working folder, and the
# music is heard. The zip holds the project's LICENSE and the readme says how to install it.
case_scr_dist() {
  local line
  need_wine
  start_xvfb 1280x1024x24
  unpack_dist
  cmp -s <(tr -d '\r' <"$dist_dir/LICENSE") "$repo_dir/LICENSE" || fail "the zip's LICENSE is not the project's"
  for line in 'right-click deluge.scr and choose Install' 'copy deluge.scr, fmod.dll and kv-deluge.it together' \
    'SysWOW64 on 64-bit Windows' 'System32 on 32-bit Windows'; do
    grep -q -F "$line" "$dist_dir/readme.txt" || fail "the readme does not say how to install the screensaver: $line"
  done
  saver_values Music REG_DWORD 1
  start_screens "$dist_dir/deluge.scr"
  sleep 4
  end_by_key "$main_window" 10
  grep -q waveOutOpen "$work/deluge.err" || fail "no sound output was opened"
  [ -s "$work/capture.wav" ] || fail "nothing was captured from the sound output"
  expect_heard "$(rms_db "" "$work/capture.wav")"
  log "the zip's LICENSE and install lines; its deluge.scr played the music at $heard_level dB from another folder"
}

# /p: the screensaver's disabled child window covers the 152 x 112 of scr-host's window
# (tests/support/scr_host.cpp, the settings' small screen), and the screensaver ends within a
# second of that window's going away, with status 0. Wine's GDI finds no
# X drawable for a child window whose top-level window belongs to another process, so the
# screensaver's frames in the host's window stay unseen under Wine (Windows shows them): the
# child window is checked here, and its pixels in preview-window.exe, which draws the preview
# through the same windowAttach into a window of its own process.
case_scr_preview() {
  local host ended
  need_wine
  start_xvfb 1280x1024x24
  saver_values
  start_program "$work" wine "$windows_build/tests/scr-host.exe" "$(winepath -w "$scr")" p
  wait_key_window "Screensaver host" 20
  host=$found_window
  wait_until 20 grep -q '^child' "$work/deluge.out" || fail "no child window of the screensaver appeared"
  cp "$work/deluge.out" "$work/host.out"
  grep -q '^child 152x112, disabled' "$work/host.out" ||
    fail "the preview is not a disabled child over the host's 152 x 112: $(grep '^child' "$work/host.out")"
  holds 1 alive "$program_pid" || fail "the host ended"
  # What Wine shows there, to be looked at: not the rain (above).
  wine_screenshot "$host" "$out_dir/scr-preview-host.png"
  send_key "$host" q "the host"
  expect_clean_exit 15 "the host's window was destroyed"
  tr -d '\r' <"$work/deluge.out" >"$work/host.out"
  ended=$(awk '/^ended after/ {print $3 " " $7}' "$work/host.out")
  [ -n "$ended" ] && [ "${ended% *}" -lt 1000 ] && [ "${ended#* }" = 0 ] ||
    fail "the screensaver did not end within a second with status 0: $(tail -n 1 "$work/host.out")"
  start_program "$work" wine "$windows_build/tests/preview-window.exe"
  wait_key_window "Preview window" 20
  main_window=$found_window
  sleep 2
  check_wine_window "$main_window" "$out_dir/scr-preview.png" 1 152x112 hidden
  end_by_key "$main_window" 10 "the preview's window"
  log "a disabled child window over the host's 152 x 112, ended ${ended% *} ms after the host's window;" \
    "the preview's rain: $out_dir/scr-preview.png"
}

# /c and no argument show the settings dialog: Cancel keeps the registry as it was, OK writes it;
# /c:HWND is owned by that window. The dialog's first control is the scale: Down chooses the
# next one, Tab goes on to the music.
case_scr_dialog() {
  local host dialog stored key
  need_wine
  start_xvfb 1280x1024x24
  saver_values
  start_scr "$scr" /c
  wait_key_window "The DELUGE settings" 20
  wine_screenshot "$found_window" "$out_dir/scr-dialog.png"
  send_key "$found_window" Down
  send_key "$found_window" Escape
  expect_clean_exit 10 "Cancel"
  ! wine reg query "$scr_key" >>"$work/reg.log" 2>&1 || fail "Cancel wrote the settings"
  saver_values Scale REG_DWORD 4
  start_scr "$scr"
  wait_key_window "The DELUGE settings" 20
  dialog=$found_window
  for key in Down Tab space Return; do send_key "$dialog" $key; done
  expect_clean_exit 10 "OK"
  stored=$(wine reg query "$scr_key" 2>>"$work/reg.log" | tr -d '\r' | awk '$2 == "REG_DWORD" {print $1 "=" $3}' |
    sort | tr '\n' ' ')
  [ "$stored" = "Clock=0x0 FrameRate=0x0 Music=0x1 Scale=0x5 Streams=0x100 " ] || fail "OK stored $stored"
  start_program "$work" wine "$windows_build/tests/scr-host.exe" "$(winepath -w "$scr")" c
  wait_window "Screensaver host" 20
  host=$found_window
  wait_key_window "The DELUGE settings" 20
  xprop -id "$found_window" WM_TRANSIENT_FOR | grep -q "# $host\$" ||
    fail "the dialog is not owned by the host's window: $(xprop -id "$found_window" WM_TRANSIENT_FOR)"
  send_key "$found_window" Escape
  wait_gone "The DELUGE settings"
  wait_key_window "Screensaver host" 10
  send_key "$host" q "the host"
  expect_clean_exit 15 "the host's window was destroyed"
  log "the dialog ($out_dir/scr-dialog.png): Cancel kept the registry, OK stored $stored; /c:HWND owned"
}

# The rain's own settings through the dialog and back: texts in the registry (a picture and a
# module of the user's, a message and glyphs in katakana, a colour) show in the dialog, and OK
# writes them back unchanged, through the W calls in UTF-16, beside the other texts at their
# defaults. A colour that is none typed into the dialog: OK warns with a box, the field shows the
# green it would keep, and OK then stores it.
case_scr_own_settings() {
  local before after box
  need_wine
  start_xvfb 1280x1024x24
  user_files
  saver_values Scale REG_DWORD 3
  saver_texts 'Picture=C:\deluge-test\disc.png' 'Module=C:\deluge-test\loop.mod' \
    'Message=The DELUGE ﾃﾞﾙｰｼﾞ' 'Glyphs=ﾃﾞﾙｰ01' 'Color=FF8040'
  before=$(stored_texts)
  [ "$(echo "$before" | wc -l)" -eq 5 ] || fail "the values were not written: $before"
  start_scr "$scr" /c
  wait_key_window "The DELUGE settings" 20
  wine_screenshot "$found_window" "$out_dir/scr-own-settings.png"
  send_key "$found_window" Return
  expect_clean_exit 10 "OK"
  after=$(stored_texts)
  [ "$(grep -E '^(Picture|Module|Message|Glyphs|Color)=' <<<"$after")" = "$before" ] ||
    fail "OK did not store the texts as they were: $(diff <(echo "$before") <(echo "$after"))"
  grep -qx 'Background=hatch' <<<"$after" && grep -qx 'Speed=1' <<<"$after" ||
    fail "OK did not store the other texts at their defaults: $after"
  start_scr "$scr" /c
  wait_key_window "The DELUGE settings" 20
  send_key "$found_window" alt+c
  xdotool type --window "$found_window" zzz >>"$work/xdotool.log" 2>&1
  send_key "$found_window" Return
  wait_key_window "The DELUGE: settings not used" 10
  box=$found_window
  wine_screenshot "$box" "$out_dir/scr-own-settings-warning.png"
  send_key "$box" Return
  wait_gone "The DELUGE: settings not used"
  [ -n "$(window_id "The DELUGE settings")" ] || fail "the dialog closed with the warning"
  wait_key_window "The DELUGE settings" 10
  send_key "$found_window" Return
  expect_clean_exit 10 "OK after the warning"
  stored_texts | grep -qx 'Color=00FF00' || fail "the colour kept is not green: $(stored_texts)"
  log "the texts in katakana went through the dialog unchanged; a colour that is none was warned of and kept" \
    "as green ($out_dir/scr-own-settings.png, $out_dir/scr-own-settings-warning.png)"
}

# own_screens NAME DISC TEXTS...: /s with the label and the given text values (saver_texts), a
# colour of blue among them: the rain's frame in blue (judged with its blue and green swapped,
# NAME.png), then, from frame 502 on, the pale rose highlights within reach of the disc DISC
# (X,Y,R on the screen; NAME-revealed.png); a key ends it.
own_screens() {
  local name=$1 disc=$2
  shift 2
  need_wine
  start_xvfb 1280x1024x24
  user_files
  saver_values FrameRate REG_DWORD 1
  saver_texts "$@"
  start_screens
  verdict_options=(--rain-channel blue)
  check_screens "$out_dir/$name.png" 2 shown
  verdict_options=()
  wait_until -every 2 60 revealed "$out_dir/$name-revealed.png" "$disc" || fail "$out_dir/$name-revealed.png: $frame_failure"
  end_by_key "$main_window" 10
}
# revealed FILE DISC: a screenshot of /s shows the highlights, within reach of the disc X,Y,R.
revealed() {
  alive "$program_pid" || fail "the screensaver ended"
  wine_screenshot "$main_window" "$1" && highlights_within "$1" "$2" 2
}

# /s with a picture of the user's and a rain of blue: the highlights fall over the disc, filled
# into the 640 x 512 layers (on the screen: centre 640,512, radius 307.2), and nowhere else.
case_scr_own_picture() {
  own_screens scr-own-picture 640,512,307.2 'Picture=C:\deluge-test\disc.png' 'Color=0000FF'
  log "the disc revealed in a blue rain: $out_dir/scr-own-picture-revealed.png"
}

# /s with a message, glyphs in katakana and a colour of the user's: the rain of those glyphs in
# blue, and the highlights over the message (the screenshot kept to be looked at; where they fall
# is the headless tests' to check).
case_scr_own_message() {
  own_screens scr-own-message 640,512,1000 'Message=DELUGE' 'Glyphs=ﾃﾞﾙｰｼﾞ01' 'Color=0000FF'
  log "the message in a blue rain of katakana and 0 and 1: $out_dir/scr-own-message-revealed.png"
}

# Anything but /s, /p HWND, /c and nothing: status 0 at once, and no window.
case_scr_nothing() {
  local arguments status started took
  need_wine
  start_xvfb 1280x1024x24
  for arguments in /a "/a 1234" /x -start "/p" "/p 0" "/p 99999999"; do
    status=0
    started=$(now_ms)
    # shellcheck disable=SC2086 # the words are the arguments
    (cd "$work" && timeout 20 wine "$scr" $arguments) >"$work/deluge.out" 2>"$work/deluge.err" || status=$?
    took=$(($(now_ms) - started))
    [ $status -eq 0 ] || fail "'$arguments' ended with status $status"
    [ $took -lt 5000 ] || fail "'$arguments' took $took ms to end"
  done
  log "/a, /x, -start, /p without a window or with none that exists: status 0 at once"
}

run_case

