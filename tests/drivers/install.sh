#!/usr/bin/env bash
# Installing, one case a run, each from its own install into a staging DESTDIR (a path with a
# space in it).
#
#   tests/drivers/install.sh CASE SOURCE_DIR BUILD_DIR
#   tests/drivers/install.sh --list
#
# CASE is one of the functions case_CASE below (--list prints them; CTest runs each as
# install.CASE). cmake --install writes BUILD_DIR/install_manifest.txt;
# the one there before the case is put back afterwards. Every process started here is ended on
# every way out.
set -uo pipefail
source "$(dirname "$0")/../harness/deluge-harness.sh"

driver_arguments 'CASE|--list SOURCE_DIR BUILD_DIR' "$@"
folder_argument source_dir "${2:-}"
folder_argument build_dir "${3:-}"
test_tools=$build_dir/tests
failure_logs+=(install.log)
stage="$work/stage root"
prefix=/usr/local
root="$stage$prefix"
manifest=$build_dir/install_manifest.txt
[ "$case_name" = --list ] || keep_install_manifest "$build_dir"

# The files, not folders, below a root, one relative path a line.
files_below() { (cd "$1" && find . ! -type d | sed 's|^\./||' | sort); }

expected_files() {
  local size
  printf '%s\n' "$1/bin/deluge" "$1/lib/deluge/deluge" "$1/lib/deluge/fmod.dll" "$1/lib/deluge/kv-deluge.it" \
    "$1/share/applications/deluge-demo.desktop" "$1/libexec/xscreensaver/deluge-saver" \
    "$1/share/xscreensaver/config/deluge-saver.xml" "$1/share/applications/screensavers/deluge-saver.desktop" \
    "$1/share/man/man6/deluge.6.gz" "$1/share/man/man6/deluge-saver.6.gz" "$1/share/doc/deluge-demo/copyright" \
    "$1/share/doc/deluge-demo/changelog.gz" "$1/share/lintian/overrides/deluge-demo"
  for size in 48 128 256; do echo "$1/share/icons/hicolor/${size}x$size/apps/deluge-demo.png"; done
}

# make install into the staging DESTDIR.
install_staged() { stage_install "$build_dir" "$stage" "$prefix"; }

# make uninstall for the given DESTDIR.
uninstall() {
  DESTDIR=$1 cmake -DPREFIX="$prefix" -DMANIFEST="$manifest" -P "$source_dir/scripts/uninstall.cmake" \
    >>"$work/install.log" 2>&1
}

# --- the cases ---------------------------------------------------------------------------------

# The files make install puts there and nothing else, executable where they run; the menu entries
# of the demo and of the screensaver, valid; the xscreensaver description with every option; the
# manual pages without a problem man reports; the icons, PNG files of their sizes.
case_files() {
  local desktop size header want saver_entry description option page problems
  install_staged
  diff <(expected_files "${prefix#/}" | sort) <(files_below "$stage") >"$work/diff" ||
    fail "installed files differ from the expected ones:$(echo; cat "$work/diff")"
  [ -x "$root/bin/deluge" ] && [ -x "$root/lib/deluge/deluge" ] || fail "the launcher or the demo is not executable"

  desktop=$root/share/applications/deluge-demo.desktop
  desktop-file-validate "$desktop" >"$work/validate" 2>&1 || fail "desktop-file-validate: $(cat "$work/validate")"
  grep -qx 'Exec=deluge' "$desktop" && grep -qx 'Icon=deluge-demo' "$desktop" ||
    fail "the menu entry does not start bin/deluge with the icon deluge-demo"
  # The screensaver: its entry for the MATE and Xfce screensavers starts the installed program in
  # the daemon's window; its xscreensaver description offers every option of the program.
  saver_entry=$root/share/applications/screensavers/deluge-saver.desktop
  desktop-file-validate "$saver_entry" >"$work/validate" 2>&1 || fail "desktop-file-validate: $(cat "$work/validate")"
  grep -qx "Exec=$prefix/libexec/xscreensaver/deluge-saver -root" "$saver_entry" &&
    grep -qx 'Categories=Screensaver;' "$saver_entry" ||
    fail "the screensaver entry does not start $prefix/libexec/xscreensaver/deluge-saver -root: $(cat "$saver_entry")"
  [ -x "$root/libexec/xscreensaver/deluge-saver" ] || fail "the screensaver is not executable"
  description=$root/share/xscreensaver/config/deluge-saver.xml
  for option in '<command arg="-root"/>' 'arg="-scale %"' 'arg-set="-fps"' 'arg-set="-music"' 'arg="-picture %"' \
    'arg="-message %"' 'arg="-module %"' 'arg="-glyphs %"' 'arg="-color %"'; do
    grep -qF "$option" "$description" || fail "the xscreensaver description lacks $option"
  done
  # Every manual page is well formed: man reports no problem in it.
  for page in deluge deluge-saver; do
    problems=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/share/man/man6/$page.6.gz" 2>&1 >/dev/null)
    [ -z "$problems" ] || fail "the manual page $page has problems: $problems"
  done
  for size in 48 128 256; do
    # The PNG signature, then width and height in the IHDR chunk.
    header=$(od -An -tx1 -N24 "$root/share/icons/hicolor/${size}x$size/apps/deluge-demo.png" | tr -d ' \n')
    printf -v want '89504e470d0a1a0a0000000d49484452%08x%08x' "$size" "$size"
    [ "$header" = "$want" ] || fail "the ${size}x$size icon is not a ${size}x$size PNG"
  done
}

# Runs a command in another folder without any display, for at most 10 s.
no_display() {
  (
    cd "$work/elsewhere" || exit 127
    unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
    export XDG_RUNTIME_DIR="$work/xdg" SDL_AUDIODRIVER=dummy
    exec timeout -k 2 10 "$@"
  ) >/dev/null 2>"$work/deluge.err"
}

# The installed launcher started from another folder: with no display it says so and ends with
# status 0, having found fmod.dll; away from its installation it fails saying why; started
# through PATH on a virtual X display it opens the demo's window, known to a dock by the menu
# entry's class and icon, plays the music, and a key ends it with status 0.
case_launcher() {
  local status window wm_class startup_class icon
  need Xvfb xdpyinfo xwininfo xdotool xprop
  install_staged
  mkdir "$work/elsewhere" "$work/elsewhere/bin" "$work/xdg" && chmod 700 "$work/xdg"

  # Without a display the demo says so and ends with status 0, having found fmod.dll.
  status=0
  no_display "$root/bin/deluge" || status=$?
  [ "$status" -eq 0 ] || fail "the launcher without a display ended with status $status (expected 0)"
  ! grep -q 'Cannot find fmod.dll!' "$work/deluge.err" || fail "the demo did not find fmod.dll in its folder"
  grep -q 'no display could be opened' "$work/deluge.err" || fail "the demo did not run without a display"

  # A launcher away from its installation says so and fails.
  cp "$root/bin/deluge" "$work/elsewhere/stray-launcher"
  status=0
  no_display "$work/elsewhere/stray-launcher" || status=$?
  [ "$status" -ne 0 ] && grep -q 'deluge: the demo is not installed in' "$work/deluge.err" ||
    fail "a launcher without the demo's folder ended with status $status: $(cat "$work/deluge.err")"

  # Started through PATH, as a menu would, by a symbolic link in another folder, in that folder.
  start_xvfb 1280x1024x24
  ln -s "$root/bin/deluge" "$work/elsewhere/bin/deluge"
  deluge_env=("PATH=$work/elsewhere/bin:$PATH")
  start_program "$work/elsewhere" deluge
  wait_window Question 15
  [ -z "$(window_id ERROR)" ] || fail "the demo showed an error box instead of its question (no fmod.dll?)"
  answer_question Escape
  wait_key_window "$title" 10
  # A dock knows the running demo by its menu entry: the window's class is the entry's
  # StartupWMClass, and the window carries the icon.
  window=$(window_id "$title")
  wm_class=$(xprop -id "$window" WM_CLASS 2>/dev/null)
  startup_class=$(sed -n 's/^StartupWMClass=//p' "$root/share/applications/deluge-demo.desktop")
  [ -n "$startup_class" ] && [[ $wm_class == *", \"$startup_class\""* ]] ||
    fail "the window's class ($wm_class) is not the menu entry's StartupWMClass ($startup_class)"
  icon=$(xprop -id "$window" _NET_WM_ICON 2>/dev/null | head -n 1)
  [[ $icon == *"Icon (128 x 128)"* ]] || fail "the window carries no 128x128 icon: $icon"
  # Let the music play for a while: the demo finds its module in its working folder.
  sleep 2
  end_by_key "$(window_id "$title")" 5 "the demo's window"
  [ -n "$(tr -d '\0' 2>/dev/null <"$deluge_audio" | head -c 1)" ] ||
    fail "no sound was played: the sound library or the module was not found"
}

# make uninstall takes away what the install's manifest lists, below the DESTDIR and PREFIX it is
# given, and refuses a PREFIX that is not the install's.
case_uninstall() {
  local left
  install_staged
  # Another DESTDIR or prefix than the install's: the staged files stay.
  mkdir "$work/elsewhere"
  uninstall "$work/elsewhere" || fail "uninstalling from an empty DESTDIR failed"
  ! prefix=/opt uninstall "$stage" || fail "uninstalling under another prefix than the install's succeeded"
  [ "$(files_below "$stage" | wc -l)" -eq "$(expected_files x | wc -l)" ] ||
    fail "uninstalling elsewhere took staged files away"
  uninstall "$stage" || fail "uninstalling failed"
  left=$(files_below "$stage")
  [ -z "$left" ] || fail "uninstalling left files behind: $left"
  [ ! -e "$root/lib/deluge" ] || fail "uninstalling left the folder lib/deluge behind"
}

# The Debian package: its files those of the install under /usr, its Depends naming the package
# of every library the programs link, and lintian reporting no error and no warning.
case_package() {
  local deb depends packages package binary library path owner
  cpack --config "$build_dir/CPackConfig.cmake" -B "$work/package" >>"$work/install.log" 2>&1 || fail "cpack failed"
  deb=$(ls "$work"/package/deluge-demo_*.deb 2>/dev/null)
  [ -n "$deb" ] || fail "cpack made no deluge-demo package"
  dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {sub(/^\.\//, "", $NF); print $NF}' | sort >"$work/contents"
  diff <(expected_files usr | sort) "$work/contents" >"$work/diff" ||
    fail "the package's files differ from the expected ones:$(echo; cat "$work/diff")"

  depends=$(dpkg-deb --field "$deb" Depends)
  packages=" $(sed 's/ *([^)]*)//g; s/,/ /g' <<<"$depends" | tr -s ' ') "
  for package in libsdl2-2.0-0 libfreetype6 libfontconfig1 libspng0 libopenmpt0 libwayland-client0 fonts-liberation \
    fonts-ipafont-mincho; do
    [[ $packages == *" $package "* ]] || fail "Depends lacks $package: $depends"
  done
  # Every library that the demo or its sound library links comes from a package in Depends.
  mkdir "$work/unpacked" && dpkg-deb -x "$deb" "$work/unpacked" || fail "cannot unpack $deb"
  for binary in "$work/unpacked/usr/lib/deluge/deluge" "$work/unpacked/usr/lib/deluge/fmod.dll" \
    "$work/unpacked/usr/libexec/xscreensaver/deluge-saver"; do
    for library in $(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
      path=$(ldd "$binary" | awk -v lib="$library" '$1 == lib {print $3}')
      owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null)
      owner=${owner%%:*}
      [ -n "$owner" ] && [[ $packages == *" $owner "* ]] ||
        fail "$(basename "$binary") links $library (${owner:-no package}), which Depends lacks: $depends"
    done
  done
  # The package as Debian checks it: lintian reports no error and no warning.
  need lintian
  lintian "$deb" >"$work/lintian" 2>&1 || fail "lintian failed: $(tail -n 5 "$work/lintian")"
  ! grep -E '^[EW]: ' "$work/lintian" || fail "lintian reports errors or warnings: $(grep -E '^[EW]: ' "$work/lintian")"
}

run_case
