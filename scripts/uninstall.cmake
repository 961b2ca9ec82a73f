# Removes what the last install from a build folder put in place, as CMake's install manifest
# there lists it:
#
#   DESTDIR=... cmake -DPREFIX=/usr/local -DMANIFEST=build/install_manifest.txt -P scripts/uninstall.cmake
#
# The manifest names each file under the install's prefix; CMake leaves DESTDIR out of it (3.25
# does), so DESTDIR is put in front here, and a path that carries it already is taken as it is.
# When a listed file is not below PREFIX the last install went elsewhere, and nothing is removed.
# Only our files are taken out of the shared folders (bin, share/applications, the icon theme,
# xscreensaver's folders, the manual); our own folders lib/deluge and share/doc/deluge-demo go
# too once they are empty.
if(NOT PREFIX)
  message(FATAL_ERROR "uninstall: PREFIX is not set")
endif()
if(NOT MANIFEST)
  message(FATAL_ERROR "uninstall: MANIFEST is not set")
endif()
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "uninstall: nothing was installed from this build (no ${MANIFEST})")
endif()
string(REGEX REPLACE "/+$" "" prefix "${PREFIX}")
set(destdir "$ENV{DESTDIR}")
set(root "${destdir}${prefix}")

file(STRINGS "${MANIFEST}" listed)
set(files)
foreach(path IN LISTS listed)
  string(FIND "${path}" "${root}/" in_root)
  string(FIND "${path}" "${prefix}/" in_prefix)
  if(destdir AND in_root EQUAL 0)
    list(APPEND files "${path}")
  elseif(in_prefix EQUAL 0)
    list(APPEND files "${destdir}${path}")
  else()
    message(FATAL_ERROR "uninstall: the last install put ${path}, which is not below ${prefix}; "
      "uninstall with that install's PREFIX")
  endif()
endforeach()

foreach(path IN LISTS files)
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
