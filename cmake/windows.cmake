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
add_executable(deluge WIN32 app/main.cpp)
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
