# The 32-bit Windows build, included by CMakeLists.txt under the MinGW-w64 toolchain
# (cmake/mingw-i686.cmake). The system code is the same as on Linux; the window library and the
# sound library fmod.dll are ours here: everything else is the real USER32, GDI32, GDI+, ole32,
# kernel32 and winmm.

# SSE2 arithmetic instead of the x87 unit's wider registers, so that every float and double
# rounds as in the x86-64 build and the rain draws the same numbers; the C++ runtime linked in.
add_compile_options(-msse2 -mfpmath=sse)
add_link_options(-static-libgcc -static-libstdc++)

# The Linux build, which draws the icon (tools/make_icon.cpp through our own graphics layer) and
# which the Wine tests compare with; `make windows` builds it first.
set(DELUGE_LINUX_BUILD_DIR ${PROJECT_SOURCE_DIR}/build CACHE PATH "The Linux build: the icon, and the Wine tests' peer")

add_library(deluge_platform_win32 STATIC
  platform/window/window_common.cpp
  platform/window/window_clock.cpp
  platform/window/win32/window_win32.cpp
  platform/win32/saver_settings_dialog.cpp
  platform/win32/user_settings_win32.cpp)
deluge_target_options(deluge_platform_win32)
target_link_libraries(deluge_platform_win32 PUBLIC user32 gdi32 gdiplus ole32 kernel32 winmm advapi32 comdlg32 comctl32)

# The icon and version resource of a program: windows_resources(VARIABLE NAME FILE DESCRIPTION)
# writes them for the program FILE and sets VARIABLE to the resource script.
set(DELUGE_WINDOWS_ICON ${DELUGE_LINUX_BUILD_DIR}/icons/deluge-demo.ico)
enable_language(RC)
function(windows_resources variable DELUGE_RC_NAME DELUGE_RC_FILE DELUGE_RC_DESCRIPTION)
  set(script ${CMAKE_BINARY_DIR}/${DELUGE_RC_NAME}-version.rc)
  configure_file(cmake/deluge.rc.in ${script} @ONLY)
  set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS ${DELUGE_WINDOWS_ICON})
  set(${variable} ${script} PARENT_SCOPE)
endfunction()

# The demo, in build-win32/run/ beside our fmod.dll.
windows_resources(deluge_resources deluge deluge.exe "The DELUGE: a rain of katakana with music")
add_executable(deluge WIN32 app/main.cpp ${deluge_resources})
deluge_target_options(deluge)
target_link_libraries(deluge PRIVATE deluge_system deluge_platform_win32)
set_target_properties(deluge PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DELUGE_RUN_DIR})

# The screensaver deluge.scr beside it: a Windows program under another suffix, whose string 1
# names it in the list of screensavers and whose resources hold its settings dialog.
windows_resources(scr_resources deluge-scr deluge.scr "The DELUGE: a rain of katakana as a screensaver")
add_executable(deluge-scr WIN32 app/scr.cpp ${scr_resources} cmake/deluge-scr.rc)
deluge_target_options(deluge-scr)
target_link_libraries(deluge-scr PRIVATE deluge_system deluge_platform_win32)
set_target_properties(deluge-scr PROPERTIES OUTPUT_NAME deluge SUFFIX .scr RUNTIME_OUTPUT_DIRECTORY ${DELUGE_RUN_DIR})
set_source_files_properties(cmake/deluge-scr.rc PROPERTIES OBJECT_DEPENDS
  "${PROJECT_SOURCE_DIR}/platform/win32/saver_settings_dialog.rc;${PROJECT_SOURCE_DIR}/platform/win32/saver_settings_dialog_ids.h;${PROJECT_SOURCE_DIR}/cmake/deluge-scr.manifest")

# libopenmpt for 32-bit Windows, static, from Debian's source package of the Linux version:
# built once into build-win32/libopenmpt/ by its script, which returns at once after that.
set(LIBOPENMPT_WIN32 ${CMAKE_BINARY_DIR}/libopenmpt/prefix)
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-libopenmpt-win32 ${CMAKE_BINARY_DIR}
  RESULT_VARIABLE libopenmpt_result)
if(NOT libopenmpt_result EQUAL 0)
  message(FATAL_ERROR "libopenmpt for Windows could not be built (scripts/build-libopenmpt-win32)")
endif()
add_library(libopenmpt_win32 STATIC IMPORTED)
set_target_properties(libopenmpt_win32 PROPERTIES
  IMPORTED_LOCATION ${LIBOPENMPT_WIN32}/lib/libopenmpt.a
  INTERFACE_INCLUDE_DIRECTORIES ${LIBOPENMPT_WIN32}/include
  INTERFACE_LINK_LIBRARIES "ole32;rpcrt4")

# Our fmod.dll: the same song logic as on Linux, played through waveOut on a thread of its own.
# fmod.def exports the seven entry points and nothing else; the C and C++ runtimes are linked
# in, so that it needs only system DLLs.
add_library(deluge_soundlib SHARED platform/soundlib/sound_library.cpp
  platform/soundlib/sound_output_waveout.cpp platform/soundlib/fmod.def)
deluge_target_options(deluge_soundlib)
target_link_libraries(deluge_soundlib PRIVATE libopenmpt_win32 winmm)
target_link_options(deluge_soundlib PRIVATE -static)
set_target_properties(deluge_soundlib PROPERTIES PREFIX "" OUTPUT_NAME fmod SUFFIX .dll
  RUNTIME_OUTPUT_DIRECTORY ${DELUGE_RUN_DIR} ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/soundlib)
add_dependencies(deluge deluge_soundlib)
add_dependencies(deluge-scr deluge_soundlib)

# `make windows-dist`: build-win32/deluge-demo-VERSION-win32.zip, one folder with the demo, the
# screensaver and our fmod.dll (stripped of their symbols), the module, a readme, our licence and
# the licences of what is linked in, as Debian ships them. The texts get Windows line ends.
set(DELUGE_DIST_NAME deluge-demo-${PROJECT_VERSION}-win32)
set(DELUGE_DIST_DIR ${CMAKE_BINARY_DIR}/dist/${DELUGE_DIST_NAME})
set(DELUGE_DIST_ZIP ${CMAKE_BINARY_DIR}/${DELUGE_DIST_NAME}.zip)
configure_file(cmake/readme-win32.txt ${CMAKE_BINARY_DIR}/dist/readme.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(LICENSE ${CMAKE_BINARY_DIR}/dist/LICENSE @ONLY NEWLINE_STYLE CRLF)
set(DELUGE_DIST_LICENCES
  ${LIBOPENMPT_WIN32}/LICENSE libopenmpt.txt
  /usr/share/doc/mingw-w64-i686-dev/copyright mingw-w64-runtime.txt
  /usr/share/doc/gcc-mingw-w64-i686-win32-runtime/copyright gcc-runtime-libgcc-libstdc++.txt)
set(licence_copies)
set(licence_files)
while(DELUGE_DIST_LICENCES)
  list(POP_FRONT DELUGE_DIST_LICENCES from to)
  list(APPEND licence_copies COMMAND ${CMAKE_COMMAND} -E copy ${from} ${DELUGE_DIST_DIR}/licences/${to})
  list(APPEND licence_files ${from})
endwhile()
add_custom_command(OUTPUT ${DELUGE_DIST_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${DELUGE_DIST_DIR} ${DELUGE_DIST_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DELUGE_DIST_DIR}/licences
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:deluge> $<TARGET_FILE:deluge-scr> $<TARGET_FILE:deluge_soundlib>
    ${DELUGE_MODULE} ${CMAKE_BINARY_DIR}/dist/readme.txt ${CMAKE_BINARY_DIR}/dist/LICENSE ${DELUGE_DIST_DIR}/
  COMMAND ${CMAKE_STRIP} ${DELUGE_DIST_DIR}/deluge.exe ${DELUGE_DIST_DIR}/deluge.scr ${DELUGE_DIST_DIR}/fmod.dll
  ${licence_copies}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/dist
    ${CMAKE_COMMAND} -E tar cf ${DELUGE_DIST_ZIP} --format=zip ${DELUGE_DIST_NAME}
  DEPENDS deluge deluge-scr deluge_soundlib ${DELUGE_MODULE} ${CMAKE_BINARY_DIR}/dist/readme.txt
    ${CMAKE_BINARY_DIR}/dist/LICENSE ${licence_files}
  VERBATIM)
add_custom_target(windows-dist DEPENDS ${DELUGE_DIST_ZIP})

# The platform library that the test programs shared with the Linux build link (tests/).
set(DELUGE_TEST_PLATFORM deluge_platform_win32)
