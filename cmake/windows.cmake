# The 32-bit Windows build, included by CMakeLists.txt under the MinGW-w64 toolchain
# (cmake/mingw-i686.cmake). The system code is the same as on Linux; only the window library
# is ours here: everything else is the real USER32, GDI32, GDI+, ole32 and kernel32.

# SSE2 arithmetic instead of the x87 unit's wider registers, so that every float and double
# rounds as in the x86-64 build and the rain draws the same numbers; the C++ runtime linked in.
add_compile_options(-msse2 -mfpmath=sse)
add_link_options(-static-libgcc -static-libstdc++)

add_library(deluge_system STATIC ${DELUGE_SYSTEM_SOURCES})
deluge_target_options(deluge_system)

add_library(deluge_platform_win32 STATIC
  platform/window/window_common.cpp
  platform/window/window_win32.cpp)
deluge_target_options(deluge_platform_win32)
target_link_libraries(deluge_platform_win32 PUBLIC user32 gdi32 gdiplus ole32 kernel32 winmm)

# build-win32/run/ is the demo's working folder, with our fmod.dll beside the demo.
set(DELUGE_RUN_DIR ${CMAKE_BINARY_DIR}/run)
# Its icon comes from the Linux build (DELUGE_HOST_BUILD, which `make windows` builds first),
# where tools/make_icon.cpp draws it through our own graphics layer.
if(NOT DELUGE_HOST_BUILD)
  message(FATAL_ERROR "DELUGE_HOST_BUILD is not set: the Linux build folder whose icons/deluge-demo.ico "
    "the Windows build takes (make windows sets it)")
endif()
set(DELUGE_WINDOWS_ICON ${DELUGE_HOST_BUILD}/icons/deluge-demo.ico)
enable_language(RC)
configure_file(cmake/deluge.rc.in ${CMAKE_BINARY_DIR}/deluge.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/deluge.rc PROPERTIES OBJECT_DEPENDS ${DELUGE_WINDOWS_ICON})
add_executable(deluge WIN32 app/main.cpp ${CMAKE_BINARY_DIR}/deluge.rc)
deluge_target_options(deluge)
target_link_libraries(deluge PRIVATE deluge_system deluge_platform_win32)
set_target_properties(deluge PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DELUGE_RUN_DIR})

add_custom_command(OUTPUT ${DELUGE_RUN_DIR}/kv-deluge.it
  COMMAND ${CMAKE_COMMAND} -E copy ${DELUGE_MODULE} ${DELUGE_RUN_DIR}/kv-deluge.it
  DEPENDS ${DELUGE_MODULE})
add_custom_target(deluge_module ALL DEPENDS ${DELUGE_RUN_DIR}/kv-deluge.it)

# The recording double of the user's sound library, for the Wine smoke test (scripts/wine-test);
# it is not shipped, so it lives apart from run/.
add_library(sound_double SHARED tests/double/sound_double.cpp tests/double/sound_double.def)
deluge_target_options(sound_double)
set_target_properties(sound_double PROPERTIES PREFIX "" OUTPUT_NAME fmod SUFFIX .dll
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/double)

# The rain's numbers, compared under Wine with the Linux build's (scripts/wine-test).
add_executable(rain-trace tests/support/rain_trace.cpp)
deluge_target_options(rain-trace)
target_link_libraries(rain-trace PRIVATE deluge_system deluge_platform_win32)
set_target_properties(rain-trace PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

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

# The glyph atlas as the demo builds it on the GDI+ it runs on, written as one PNG sheet
# (scripts/wine-test).
add_executable(atlas-sheet tests/support/atlas_sheet.cpp)
deluge_target_options(atlas-sheet)
target_link_libraries(atlas-sheet PRIVATE deluge_system deluge_platform_win32)
set_target_properties(atlas-sheet PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

# For comparing what the two sound libraries play (scripts/wine-test): the demo's calls into
# fmod.dll from a small program, and a winmm.dll double that writes what waveOut is given.
add_executable(play-module tests/support/play_module.cpp)
deluge_target_options(play-module)
set_target_properties(play-module PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_library(winmm_double SHARED tests/double/winmm_double.cpp tests/double/winmm_double.def)
deluge_target_options(winmm_double)
set_target_properties(winmm_double PROPERTIES PREFIX "" OUTPUT_NAME winmm SUFFIX .dll
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/double/winmm ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/double/winmm)

# `make windows-dist`: build-win32/deluge-demo-VERSION-win32.zip, one folder with the demo and our
# fmod.dll (both stripped of their symbols), the module, a readme and the licences of what is
# linked in, as Debian ships them.
set(DELUGE_DIST_NAME deluge-demo-${PROJECT_VERSION}-win32)
set(DELUGE_DIST_DIR ${CMAKE_BINARY_DIR}/dist/${DELUGE_DIST_NAME})
set(DELUGE_DIST_ZIP ${CMAKE_BINARY_DIR}/${DELUGE_DIST_NAME}.zip)
configure_file(cmake/readme-win32.txt ${CMAKE_BINARY_DIR}/dist/readme.txt @ONLY NEWLINE_STYLE CRLF)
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
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:deluge> $<TARGET_FILE:deluge_soundlib> ${DELUGE_MODULE}
    ${CMAKE_BINARY_DIR}/dist/readme.txt ${DELUGE_DIST_DIR}/
  COMMAND ${CMAKE_STRIP} ${DELUGE_DIST_DIR}/deluge.exe ${DELUGE_DIST_DIR}/fmod.dll
  ${licence_copies}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/dist
    ${CMAKE_COMMAND} -E tar cf ${DELUGE_DIST_ZIP} --format=zip ${DELUGE_DIST_NAME}
  DEPENDS deluge deluge_soundlib ${DELUGE_MODULE} ${CMAKE_BINARY_DIR}/dist/readme.txt ${licence_files}
  VERBATIM)
add_custom_target(windows-dist DEPENDS ${DELUGE_DIST_ZIP})
