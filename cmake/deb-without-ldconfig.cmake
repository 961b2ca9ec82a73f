# Run by cpack after it has made the Debian package (CPACK_POST_BUILD_SCRIPTS).
#
# CPack's DEB generator gives a package postinst and postrm scripts that only call ldconfig
# whenever a shared object lies in or one level below /usr/lib. Ours, fmod.dll in
# /usr/lib/deluge, is the demo's private sound library: the demo loads it by path from its own
# folder, never through the linker's cache, and dpkg runs ldconfig through its own trigger where
# one is needed. Those two scripts are taken out of the package again, and only when they are
# exactly CPack's ldconfig calls.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb --raw-extract "${deb}" "${tree}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot unpack ${deb}")
  endif()
  set(changed FALSE)
  foreach(script postinst:configure postrm:remove)
    string(REPLACE ":" ";" parts "${script}")
    list(GET parts 0 name)
    list(GET parts 1 action)
    set(path "${tree}/DEBIAN/${name}")
    if(EXISTS "${path}")
      file(READ "${path}" text)
      if(text STREQUAL "#!/bin/sh\n\nset -e\n\nif [ \"$1\" = \"${action}\" ]; then\n\tldconfig\nfi\n")
        file(REMOVE "${path}")
        set(changed TRUE)
      endif()
    endif()
  endforeach()
  if(changed)
    execute_process(COMMAND dpkg-deb --root-owner-group --build "${tree}" "${deb}" OUTPUT_QUIET
      RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot build ${deb} again")
    endif()
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
