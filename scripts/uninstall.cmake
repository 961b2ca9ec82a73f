# Removes what the install rules put under PREFIX (below DESTDIR when that is set):
#
#   DESTDIR=... cmake -DPREFIX=/usr/local -P scripts/uninstall.cmake
#
# Only our files are taken out of the shared folders (bin, share/applications, the icon theme,
# xscreensaver's folders, the manual); our own folders lib/deluge and share/doc/deluge-demo go
# too once they are empty.
if(NOT PREFIX)
  message(FATAL_ERROR "uninstall: PREFIX is not set")
endif()
set(root "$ENV{DESTDIR}${PREFIX}")

file(GLOB icons "${root}/share/icons/hicolor/*/apps/deluge-demo.png")
set(files bin/deluge lib/deluge/deluge lib/deluge/fmod.dll lib/deluge/kv-deluge.it
  share/applications/deluge-demo.desktop libexec/xscreensaver/deluge-saver
  share/xscreensaver/config/deluge-saver.xml share/applications/screensavers/deluge-saver.desktop
  share/man/man6/deluge.6.gz share/man/man6/deluge-saver.6.gz share/doc/deluge-demo/copyright
  share/doc/deluge-demo/changelog.gz share/lintian/overrides/deluge-demo)
list(TRANSFORM files PREPEND "${root}/")
foreach(path IN LISTS files icons)
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing: ${path}")
    file(REMOVE "${path}")
  endif()
endforeach()

# Our own folders, once empty.
foreach(folder lib/deluge share/doc/deluge-demo)
  file(GLOB left "${root}/${folder}/*")
  if(IS_DIRECTORY "${root}/${folder}" AND NOT left)
    file(REMOVE_RECURSE "${root}/${folder}")
  endif()
endforeach()
