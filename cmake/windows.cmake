# The 32-bit Windows build, included by CMakeLists.txt under the MinGW-w64 toolchain
# (cmake/mingw-i686.cmake). The system code is the same as on Linux; only the window library
# is ours here: everything else is the real USER32, GDI32, GDI+, ole32 and kernel32.

# SSE2 arithmetic instead of the x87 unit's wider registers, so that every float and double
# rounds as in the x86-64 build and the rain draws the same numbers; the C++ runtime linked in.
add_compile_options(-msse2 -mfpmath=sse)
add_link_options(-static-libgcc -static-libstdc++)

add_library(deluge_platform_win32 STATIC
  platform/window/window_common.cpp
  platform/window/window_win32.cpp)
deluge_target_options(deluge_platform_win32)
target_link_libraries(deluge_platform_win32 PUBLIC user32 gdi32 gdiplus ole32 kernel32)

# The user puts their own fmod.dll in build-win32/run/, the demo's working folder.
add_executable(deluge WIN32 app/main.cpp)
deluge_target_options(deluge)
target_link_libraries(deluge PRIVATE deluge_system deluge_platform_win32)
set_target_properties(deluge PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DELUGE_RUN_DIR})

# The platform library that the test programs shared with the Linux build link (tests/).
set(DELUGE_TEST_PLATFORM deluge_platform_win32)
