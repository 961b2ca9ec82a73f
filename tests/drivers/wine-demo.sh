#!/usr/bin/env bash
# The Windows build of the demo under Wine on a virtual X display (Xvfb), one case a run: its
# binaries, its numbers, its atlas and its sound library against the Linux build's, and the demo
# itself from the build and from the zip. The screensaver's cases are in wine-saver.sh beside this;
# the command line and what both share are in tests/harness/wine-harness.sh.
#
#   tests/drivers/wine-demo.sh CASE [WINDOWS_BUILD [LINUX_BUILD]]
#   tests/drivers/wine-demo.sh --list
#
# CASE is one of the functions case_CASE below or the harness's case_prefix, which makes the Wine
# prefix that the others need (--list prints them; CTest runs each as wine.CASE).
set -uo pipefail
source "$(dirname "$0")/../harness/wine-harness.sh"

wine_driver_arguments "$@"
double_dll=$windows_build/tests/double/fmod.dll

# Starts deluge.exe in a fresh working folder holding the given files.
start_wine_deluge() {
  local run=$work/run file
  rm -rf "$run" && mkdir -p "$run" || fail "cannot make $run"
  for file in "$@"; do cp "$file" "$run/" || fail "cannot copy $file"; done
  start_program "$run" wine deluge.exe
}

# Answers the question box with a key, then waits for the demo's window; sets main_window. (The
# key N presses No; Return would press the default button, Yes.)
answer_wine_question() {
  answer_box Question "$1" 20
  wait_key_window "$title" 20
  main_window=$found_window
}

# The module as the Linux library plays it, from its first sound on: raw 16-bit stereo at
# 44100 Hz in $work/linux.raw, from SDL's disk driver as fast as it renders.
render_linux() {
  local folder=$work/linux-render offset
  [ -s "$work/linux.raw" ] && return 0
  mkdir -p "$folder" && cp "$linux_build/run/fmod.dll" "$linux_build/run/kv-deluge.it" "$folder/" ||
    fail "cannot make $folder"
  (cd "$folder" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/linux-all.raw" SDL_DISKAUDIODELAY=0 \
    "$linux_build/tests/play-module" 1) >"$work/linux-render.log" 2>&1 || fail "the Linux play-module failed"
  offset=$(first_sound "$work/linux-all.raw")
  [ -n "$offset" ] || fail "the Linux library played only silence"
  tail -c +$((offset + 1)) "$work/linux-all.raw" >"$work/linux.raw" && rm -f "$work/linux-all.raw"
}

# --- the cases --------------------------------------------------------------------------------

# The zip's deluge.exe, deluge.scr and fmod.dll import only DLLs that every Windows has; fmod.dll
# exports exactly the seven decorated entry points; the screensaver is a 32-bit Windows GUI
# program whose string 1 is the name Windows lists, with the icon and version resource, its
# settings dialog and its manifest (aware of each monitor's DPI, the version 6 common controls);
# deluge.exe has no manifest.
case_binaries() {
  local file imports exports expected header resources
  need_wine
  unpack_dist
  for file in deluge.exe deluge.scr fmod.dll; do
    imports=$(i686-w64-mingw32-objdump -p "$dist_dir/$file" | awk '/DLL Name:/ {print tolower($3)}' |
      grep -v -x -E 'kernel32\.dll|user32\.dll|gdi32\.dll|gdiplus\.dll|ole32\.dll|msvcrt\.dll|winmm\.dll|advapi32\.dll|comdlg32\.dll|comctl32\.dll')
    [ -z "$imports" ] || fail "$file needs DLLs that Windows does not have: $(echo $imports)"
  done
  header=$(i686-w64-mingw32-objdump -p "$dist_dir/deluge.scr")
  grep -q '^Magic.*(PE32)$' <<<"$header" && grep -q '^Subsystem.*(Windows GUI)$' <<<"$header" ||
    fail "deluge.scr is not a 32-bit Windows GUI program"
  resources=$(i686-w64-mingw32-windres -i "$dist_dir/deluge.scr" -O rc 2>&1) ||
    fail "cannot read the resources of deluge.scr"
  grep -q '^  1, "The DELUGE"$' <<<"$resources" || fail "deluge.scr's string 1 is not \"The DELUGE\""
  grep -q 'RT_GROUP_ICON' <<<"$resources" && grep -q 'VALUE "OriginalFilename", "deluge.scr"' <<<"$resources" ||
    fail "deluge.scr lacks its icon or its version resource"
  grep -q 'CAPTION "The DELUGE settings"' <<<"$resources" || fail "deluge.scr lacks its settings dialog"
  grep -q '^1 24 ' <<<"$resources" && grep -q '>PerMonitorV2, PerMonitor</dpiAwareness>' <<<"$resources" &&
    grep -q 'name=""Microsoft.Windows.Common-Controls"" version=""6.0.0.0""' <<<"$resources" ||
    fail "deluge.scr lacks its manifest, or it declares no awareness of each monitor's DPI or no common controls 6"
  ! i686-w64-mingw32-windres -i "$dist_dir/deluge.exe" -O rc 2>&1 | grep -q '^1 24 ' || fail "deluge.exe has a manifest"
  exports=$(i686-w64-mingw32-objdump -p "$dist_dir/fmod.dll" |
    awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && NF == 0 {on = 0} on {print $NF}' | sort)
  expected=$(printf '%s\n' _FMUSIC_FreeSong@4 _FMUSIC_LoadSong@4 _FMUSIC_PlaySong@4 _FMUSIC_SetLooping@8 \
    _FMUSIC_SetMasterVolume@8 _FSOUND_Close@0 _FSOUND_Init@12 | sort)
  [ "$exports" = "$expected" ] || fail "fmod.dll exports $(echo $exports), expected $(echo $expected)"
  log "system DLLs only; fmod.dll exports the seven entry points and nothing else; deluge.scr a GUI program" \
    "named \"The DELUGE\" with its icon, version, dialog and manifest; deluge.exe without one"
}

# The Windows build computes the same random values and streams as the Linux one (rain-trace of
# both builds).
case_random() {
  need_wine
  "$linux_build/tests/rain-trace" >"$work/trace-linux.txt" || fail "the Linux rain-trace failed"
  (cd "$work" && wine "$windows_build/tests/rain-trace.exe") 2>"$work/deluge.err" | tr -d '\r' \
    >"$work/trace-windows.txt" || fail "the Windows rain-trace failed"
  [ -s "$work/trace-linux.txt" ] || fail "the Linux rain-trace printed nothing"
  cmp -s "$work/trace-linux.txt" "$work/trace-windows.txt" ||
    fail "the builds' rain differs: $(diff "$work/trace-linux.txt" "$work/trace-windows.txt" | head -n 4 | tr '\n' ' ')"
  log "the same $(wc -l <"$work/trace-linux.txt") lines of random values and streams in both builds"
}

# atlas-sheet.exe builds the atlas as the demo does on Wine's GDI+ and writes it as a sheet
# (tests/support/atlas_sheet.cpp): 56 Head glyphs with ink, no two alike (a box drawn for a
# missing glyph would make them alike).
case_atlas() {
  local sheet=$out_dir/atlas-sheet.png
  need_wine
  mkdir -p "$out_dir" || fail "cannot create $out_dir"
  rm -f "$sheet"
  (cd "$work" && wine "$windows_build/tests/atlas-sheet.exe" atlas-sheet.png) >"$work/deluge.out" 2>"$work/deluge.err" ||
    fail "atlas-sheet.exe failed"
  cp "$work/atlas-sheet.png" "$sheet" || fail "atlas-sheet.exe wrote no sheet"
  "$test_tools/frame-verdict" --atlas "$sheet" 2>"$work/verdict.err" || fail "$(cat "$work/verdict.err")"
  log "56 Head glyphs with ink, no two alike: $sheet"
}

# play-module (the demo's calls) through our fmod.dll under Wine, its waveOut taken by the
# winmm.dll double beside it, and through the Linux library: the same libopenmpt with the same
# settings, so the same samples from the first sound on, for 10 seconds. Where waveOut opens no
# device, or refuses a buffer, FSOUND_Init answers 0 (play-module's status 3).
case_render() {
  local folder=$work/windows-render bytes=$((44100 * 4 * 10)) windows_raw=$work/windows.raw offset status=0
  need_wine
  render_linux
  mkdir -p "$folder" && cp "$windows_build/run/fmod.dll" "$windows_build/run/kv-deluge.it" \
    "$windows_build/tests/play-module.exe" "$windows_build/tests/double/winmm/winmm.dll" "$folder/" ||
    fail "cannot make $folder"
  (cd "$folder" && WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winmm=n" WINMM_DOUBLE_REFUSE=1 wine play-module.exe 0.1) \
    >"$work/deluge.out" 2>"$work/deluge.err" || status=$?
  [ $status -eq 3 ] || fail "with no sound device play-module ended with status $status, not 3 (FSOUND_Init answered 0)"
  # A device that refuses one of the buffers: no output, and only the buffers prepared are given back.
  for refused in 1 2 4; do
    status=0
    (cd "$folder" && WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winmm=n" WINMM_DOUBLE_FAIL_PREPARE=$refused \
      wine play-module.exe 0.1) >"$work/deluge.out" 2>"$work/deluge.err" || status=$?
    [ $status -eq 3 ] || fail "with buffer $refused refused play-module ended with status $status, not 3"
    grep -q 'never prepared' "$work/deluge.err" &&
      fail "with buffer $refused refused the library gave back a buffer it never prepared"
  done
  (cd "$folder" && WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winmm=n" WINMM_DOUBLE_FILE=windows.raw \
    WINMM_DOUBLE_BYTES=$bytes wine play-module.exe 1) >"$work/deluge.out" 2>"$work/deluge.err" ||
    fail "play-module.exe failed"
  mv "$folder/windows.raw" "$windows_raw" 2>/dev/null || fail "the winmm double recorded nothing"
  [ "$(stat -c %s "$windows_raw")" -ge $bytes ] ||
    fail "the Windows library played $(stat -c %s "$windows_raw") bytes, expected $bytes"
  [ "$(stat -c %s "$work/linux.raw")" -ge $bytes ] || fail "the Linux render is shorter than 10 s"
  if ! cmp -s -n $bytes "$windows_raw" "$work/linux.raw"; then
    offset=$(cmp -n $bytes "$windows_raw" "$work/linux.raw" | awk '{sub(",", "", $5); print $5}')
    fail "the libraries' samples differ from byte $offset on; levels $(rms_db "" -t raw -r 44100 -e signed \
      -b 16 -c 2 "$windows_raw") dB (Windows) and $(rms_db "trim 0 10" -t raw -r 44100 -e signed -b 16 -c 2 \
      "$work/linux.raw") dB (Linux)"
  fi
  log "the same $((bytes / 4)) stereo frames from both libraries"
}

# Without fmod.dll: the box "Cannot find fmod.dll!" before any question, then status 0.
case_no_library() {
  need_wine
  start_xvfb 1280x1024x24
  # The message box's own trace names its text.
  deluge_env=(WINEDEBUG=-all,+msgbox)
  start_wine_deluge "$windows_build/run/deluge.exe" "$windows_build/run/kv-deluge.it"
  wait_window ERROR 20
  grep -q 'L"Cannot find fmod.dll!"' "$work/deluge.err" ||
    fail "the box \"ERROR\" does not say \"Cannot find fmod.dll!\""
  wine_screenshot "$found_window" "$out_dir/no-library.png"
  [ -z "$(window_id Question)" ] || fail "the question was asked without fmod.dll"
  answer_box ERROR Return
  expect_clean_exit 10 "the box was answered"
  log "the box \"Cannot find fmod.dll!\", then status 0"
}

# With the recording double of the sound library: the question answered No, the 800 x 500 window
# centred, the rain in it with its label; a key ends it with status 0, the pointer left at the
# client area's top-left pixel, and the double's log shows the seven calls in order.
case_window() {
  local geometry x y expected
  need_wine
  start_xvfb 1280x1024x24
  deluge_env=(FMOD_DOUBLE_LOG=fmod-calls.log)
  start_wine_deluge "$windows_build/run/deluge.exe" "$windows_build/run/kv-deluge.it" "$double_dll"
  answer_wine_question n
  cp "$work/run/fmod-calls.log" "$work/fmod-calls.log" 2>/dev/null
  grep -q '^FMUSIC_PlaySong song$' "$work/fmod-calls.log" || fail "the music did not start before the window opened"
  geometry=$(window_geometry "$main_window")
  [ "${geometry%%+*}" = 800x500 ] || fail "the client area is ${geometry%%+*}, expected 800x500"
  IFS=+ read -r _ x y <<<"$geometry"
  # Centred on the 1280 × 1024 screen with its frame: the client area sits half a caption low.
  [ "$x" -eq 240 ] && [ "$y" -gt 262 ] && [ "$y" -le 282 ] || fail "the client area is at $x,$y, not centred"
  # The label shows once its first second has passed (Wine's GDI+ draws about 15 frames a second).
  sleep 3
  check_wine_window "$main_window" "$out_dir/window.png" 1 800x500 shown
  # Wine 8's GDI+ draws nothing for a string whose line does not fit its layout rectangle, which
  # the 16 px trail glyph in its 12 × 12 cell does not, so the trails stay black here (Windows
  # draws them, cut at the cell). Its image draws at fractional positions are not resampled
  # either, so heads land on whole pixels. Neither is asked of this run.
  end_by_key "$main_window" 10
  # Shutdown put the pointer at the client area's top-left pixel.
  [[ "$(xdotool getmouselocation 2>/dev/null)" == "x:$x y:$y "* ]] ||
    fail "the pointer is at '$(xdotool getmouselocation 2>/dev/null)' after the run, expected x:$x y:$y"
  cp "$work/run/fmod-calls.log" "$work/fmod-calls.log"
  expected=$'loaded\nFSOUND_Init 44100 32 0\nFMUSIC_LoadSong "kv-deluge.it"\nFMUSIC_SetMasterVolume song 128\nFMUSIC_SetLooping song -1\nFMUSIC_PlaySong song\nFMUSIC_FreeSong song\nFSOUND_Close\nunloaded'
  [ "$(tr -d '\r' <"$work/fmod-calls.log")" = "$expected" ] ||
    fail "the sound library's calls differ from: $(tr '\n' ';' <<<"$expected")"
  log "the window, a key, status 0 and the seven calls in order"
}

pointer_at_corner() { [[ "$(xdotool getmouselocation 2>/dev/null)" == "x:0 y:0 "* ]]; }

# Yes: a borderless window over the whole 1280 × 1024 screen (the display switched to its own
# size), the pointer moved to its top-left corner; after the key the screen keeps its size.
case_fullscreen() {
  need_wine
  start_xvfb 1280x1024x24
  start_wine_deluge "$windows_build/run/deluge.exe" "$double_dll"
  answer_wine_question Return
  wait_geometry "$main_window" 1280x1024+0+0
  # The pointer moves at the end of start-up, after the glyphs are drawn.
  wait_until -every 0.1 10 pointer_at_corner ||
    fail "the pointer is at '$(xdotool getmouselocation 2>/dev/null)', expected x:0 y:0"
  end_by_key "$main_window" 10
  [ "$(screen_size)" = 1280x1024 ] || fail "the screen changed its size"
  log "a window over the whole screen, the pointer at 0,0, a key, status 0"
}

# The zip as a user gets it: unpacked into an empty folder, run there with its own fmod.dll. The
# question answered No, the window shows the rain; the module is heard at the Linux library's
# level, within 3 dB, for at least as long as the run; a key ends it with status 0, the sound
# output closed and the timer's resolution, raised to 1 ms while the window is open, given back.
# Wine's ALSA output goes to a WAV file (capture_sound). ALSA's null device under the file takes
# samples as fast as Wine hands them over, so the capture runs ahead of the clock and comes out
# longer than the run. The file's header is completed when the device is closed.
case_dist() {
  local capture shown ran seconds samples size captured linux_level
  need_wine
  start_xvfb 1280x1024x24
  unpack_dist
  for file in deluge.exe fmod.dll kv-deluge.it readme.txt licences/libopenmpt.txt; do
    [ -s "$dist_dir/$file" ] || fail "the zip lacks $file"
  done
  capture=$work/capture.wav
  # Wine's traces of the sound output's opening and closing, and of the timer calls.
  deluge_env=(WINEDEBUG=-all,+winmm,+relay)
  capture_sound "$capture"
  start_program "$dist_dir" wine deluge.exe
  answer_wine_question n
  shown=$box_answered_ms
  sleep 4
  check_wine_window "$main_window" "$out_dir/dist-window.png" 1 800x500 shown
  ran=$(($(now_ms) - shown))
  printf -v seconds '%d.%03d' $((ran / 1000)) $((ran % 1000))
  end_by_key "$main_window" 10
  grep -q 'waveOutOpen' "$work/deluge.err" || fail "fmod.dll opened no waveOut device"
  grep -q 'waveOutClose' "$work/deluge.err" || fail "the waveOut device was not closed"
  grep -q 'Call winmm.timeBeginPeriod(00000001)' "$work/deluge.err" &&
    grep -q 'Call winmm.timeEndPeriod(00000001)' "$work/deluge.err" ||
    fail "the timer resolution was not raised to 1 ms and given back"
  [ -s "$capture" ] || fail "nothing was captured from the sound output"
  # A completed header counts every byte of the file; Wine closed the ALSA device.
  samples=$(soxi -s "$capture" 2>/dev/null)
  size=$(stat -c %s "$capture")
  [ -n "$samples" ] && [ $((samples * 4 + 44)) -eq "$size" ] ||
    fail "the capture's header counts ${samples:-no} frames for $size bytes: the sound output was not closed"
  captured=$(soxi -D "$capture")
  awk -v c="$captured" -v s="$seconds" 'BEGIN {exit !(c >= s)}' ||
    fail "the capture lasts $captured s, shorter than the run's $seconds s"
  render_linux
  # From the first sound on, as the Linux render.
  expect_heard "$(rms_db "silence 1 1 0 trim 0 $captured" "$capture")"
  linux_level=$(rms_db "trim 0 $captured" -t raw -r 44100 -e signed -b 16 -c 2 "$work/linux.raw")
  awk -v a="$heard_level" -v b="$linux_level" 'BEGIN {d = a - b; exit !(d <= 3 && d >= -3)}' ||
    fail "the capture's level $heard_level dB is not within 3 dB of the Linux library's $linux_level dB"
  log "the zip's demo ran $seconds s: the window, heads, status 0; heard $captured s at $heard_level dB" \
    "(Linux $linux_level dB), the output closed, the timer raised and given back"
}

run_case
