# The web build (make web), included by CMakeLists.txt under Emscripten's toolchain: the same
# system code compiled to WebAssembly, as the static files of a site in build-web/site/. The
# platform is ours: the window on a canvas, keys from the page, the question as a dialog, the
# sleep and the clock on the browser's, the sound library linked in and played through Web
# Audio, and fonts from files bundled with the site.

# -msse2 -msimd128: the kernels' SSE2 versions compiled to WebAssembly SIMD (Emscripten
# translates the intrinsics), beside their plain twins; and FreeType built alike
# (scripts/build-web-libraries says why).
add_compile_options(-msimd128 -msse2)

# zlib, libspng, FreeType, libopenmpt, libjpeg-turbo and libwebp's decoder for WebAssembly,
# static, from Debian's source packages of the installed versions: built once into
# build-web/libraries/ by their script, which returns at once after that.
set(WEB_LIBRARIES ${CMAKE_BINARY_DIR}/libraries/prefix)
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-web-libraries ${CMAKE_BINARY_DIR}
  RESULT_VARIABLE web_libraries_result)
if(NOT web_libraries_result EQUAL 0)
  message(FATAL_ERROR "the libraries for WebAssembly could not be built (scripts/build-web-libraries)")
endif()
foreach(library z spng freetype openmpt jpeg webpdecoder)
  add_library(web_${library} STATIC IMPORTED)
  set_target_properties(web_${library} PROPERTIES IMPORTED_LOCATION ${WEB_LIBRARIES}/lib/lib${library}.a
    INTERFACE_INCLUDE_DIRECTORIES "${WEB_LIBRARIES}/include;${WEB_LIBRARIES}/include/freetype2")
endforeach()
set_target_properties(web_spng PROPERTIES INTERFACE_LINK_LIBRARIES web_z INTERFACE_COMPILE_DEFINITIONS SPNG_STATIC)
set_target_properties(web_freetype PROPERTIES INTERFACE_LINK_LIBRARIES web_z)

# Everything of the platform but the window: shared by the page's programs and the node tools.
add_library(deluge_platform_web_core OBJECT
  ${DELUGE_PLATFORM_SOURCES}
  platform/win32/process_web.cpp
  platform/win32/library_web.cpp
  platform/text/font_faces_web.cpp
  platform/soundlib/sound_library.cpp
  platform/soundlib/sound_output_webaudio.cpp)
deluge_target_options(deluge_platform_web_core)
target_link_libraries(deluge_platform_web_core PUBLIC web_freetype web_spng web_jpeg web_webpdecoder web_openmpt)
target_link_options(deluge_platform_web_core INTERFACE
  "SHELL:--js-library ${PROJECT_SOURCE_DIR}/platform/win32/process_web.js"
  "SHELL:--js-library ${PROJECT_SOURCE_DIR}/platform/soundlib/sound_output_webaudio.js")

# The page's window, keys and dialog, and the process entry of the demo.
add_library(deluge_platform_web STATIC
  $<TARGET_OBJECTS:deluge_platform_web_core>
  platform/window/web/window_clock_web.cpp
  platform/window/web/window_web.cpp
  platform/window/web/entry_web.cpp
  platform/win32/message_box_web.cpp)
deluge_target_options(deluge_platform_web)
target_link_libraries(deluge_platform_web PUBLIC deluge_platform_web_core)
target_link_options(deluge_platform_web INTERFACE
  "SHELL:--js-library ${PROJECT_SOURCE_DIR}/platform/window/web/window_web.js"
  "SHELL:--js-library ${PROJECT_SOURCE_DIR}/platform/win32/message_box_web.js")

# The offscreen window for the tools and tests that node runs.
add_library(deluge_platform_web_offscreen STATIC
  $<TARGET_OBJECTS:deluge_platform_web_core>
  platform/window/offscreen/window_offscreen.cpp
  platform/win32/message_box_scripted.cpp)
deluge_target_options(deluge_platform_web_offscreen)
target_link_libraries(deluge_platform_web_offscreen PUBLIC deluge_platform_web_core)

# The programs of the pages, each a module that site.js starts (MODULARIZE): the demo
# (index.html) and the wallpaper's rain (rain.html). Asyncify lets the question and the sleep
# wait for the browser; only what calls them directly is instrumented (no call through a pointer
# waits), which keeps the frame's code as fast as without it. The files come from the page's
# data, written into the module's file system before main.
set(DELUGE_WEB_DIR ${CMAKE_BINARY_DIR}/web)
set(DELUGE_WEB_JS_LIBRARIES ${PROJECT_SOURCE_DIR}/platform/window/web/window_web.js
  ${PROJECT_SOURCE_DIR}/platform/win32/message_box_web.js ${PROJECT_SOURCE_DIR}/platform/win32/process_web.js
  ${PROJECT_SOURCE_DIR}/platform/soundlib/sound_output_webaudio.js)
set(DELUGE_WEB_LINK_OPTIONS -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT -sASYNCIFY_IMPORTS=[deluge_message_box,deluge_sleep]
  -sALLOW_MEMORY_GROWTH -sEXIT_RUNTIME -sFORCE_FILESYSTEM -sMODULARIZE -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=[FS,stringToNewUTF8,UTF8ToString])
# Each program's exports beside main and the sound's mixer: the rain's check of the page's settings.
function(web_program target factory exports)
  add_executable(${target} ${ARGN})
  deluge_target_options(${target})
  target_link_libraries(${target} PRIVATE deluge_system deluge_platform_web)
  target_link_options(${target} PRIVATE ${DELUGE_WEB_LINK_OPTIONS} -sEXPORT_NAME=${factory}
    -sEXPORTED_FUNCTIONS=[_main,_deluge_sound_mix${exports}])
  # The page's side of the platform is linked in from these files: a change relinks.
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DELUGE_WEB_DIR}
    LINK_DEPENDS "${DELUGE_WEB_JS_LIBRARIES}")
endfunction()
web_program(deluge createDeluge "" app/main.cpp)
web_program(deluge-rain createDelugeRain ",_deluge_rain_settings_taken,_free" app/rain_page.cpp)

# Programs that node runs on the machine's own files (NODERAWFS), with the offscreen window:
# the frame tool, which the tests compare with the Linux one, and the kernel tests.
set(DELUGE_NODE_LINK_OPTIONS -sNODERAWFS -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH -sEXIT_RUNTIME)
add_executable(deluge-frames tools/deluge_frames.cpp tools/png_writer.cpp)
deluge_target_options(deluge-frames)
target_link_libraries(deluge-frames PRIVATE deluge_system deluge_platform_web_offscreen)
target_link_options(deluge-frames PRIVATE ${DELUGE_NODE_LINK_OPTIONS})
set_target_properties(deluge-frames PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DELUGE_RUN_DIR})

# GoogleTest from Debian's source (googletest), for the kernels' bit-for-bit tests under node.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# The JPEG decoder's tests ride along: they show libjpeg-turbo built for WebAssembly decoding as
# natively.
add_executable(deluge_web_kernel_tests tests/image_kernels_test.cpp tests/banded_drawing_test.cpp
  tests/gdiplus_jpeg_test.cpp tools/jpeg_writer.cpp tools/png_writer.cpp)
deluge_target_options(deluge_web_kernel_tests)
target_compile_options(deluge_web_kernel_tests PRIVATE -Wno-dangling-else)
target_link_libraries(deluge_web_kernel_tests PRIVATE deluge_system deluge_platform_web_offscreen gtest_main)
target_link_options(deluge_web_kernel_tests PRIVATE ${DELUGE_NODE_LINK_OPTIONS})

# What the programs read: the sound library's file (its presence decides, as natively), the
# module and the fonts, in one data file that site.js checks and unpacks; the frame tool reads
# the same files from its folder. The fonts are subsets holding the characters of
# web/font-characters.txt, each renamed as its licence asks of a changed font (subset-font.py);
# the whole fonts are a data file of their own, which a page loads only for a text that needs
# them. The font faces (font_faces_web.cpp) take a whole font where it is there, else its subset.
# Each font: its file, the subset's family and file, and the fonts asked before it, separated by
# commas, or "-" (the subset leaves out what they all draw).
set(serif /usr/share/fonts/truetype/liberation/LiberationSerif)
set(DELUGE_WEB_FONTS
  ${serif}-Regular.ttf "Deluge Serif" deluge-serif.ttf -
  ${serif}-Bold.ttf "Deluge Serif" deluge-serif-bold.ttf -
  /usr/share/fonts/opentype/ipafont-mincho/ipam.ttf "Deluge Kana" deluge-kana.ttf ${serif}-Regular.ttf,${serif}-Bold.ttf)
set(DELUGE_FONT_CHARACTERS ${PROJECT_SOURCE_DIR}/web/font-characters.txt)
set(DELUGE_SOUND_LIBRARY_NOTE ${PROJECT_SOURCE_DIR}/web/fmod.dll)
set(run_files)
set(whole_fonts)
set(whole_font_files)
set(subset_font_files)
set(fonts ${DELUGE_WEB_FONTS})
while(fonts)
  list(POP_FRONT fonts whole family subset first)
  string(REPLACE "," ";" first "${first}")
  list(REMOVE_ITEM first -)
  get_filename_component(name ${whole} NAME)
  add_custom_command(OUTPUT ${DELUGE_RUN_DIR}/fonts/${subset}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DELUGE_RUN_DIR}/fonts
    COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/web/subset-font.py ${whole} ${DELUGE_FONT_CHARACTERS}
      ${DELUGE_RUN_DIR}/fonts/${subset} ${family} ${first}
    DEPENDS ${whole} ${first} ${DELUGE_FONT_CHARACTERS} ${PROJECT_SOURCE_DIR}/web/subset-font.py VERBATIM)
  list(APPEND run_files ${DELUGE_RUN_DIR}/fonts/${subset})
  list(APPEND subset_font_files fonts/${subset}=${DELUGE_RUN_DIR}/fonts/${subset})
  list(APPEND whole_font_files fonts/${name}=${whole})
  list(APPEND whole_fonts ${whole})
endwhile()
add_custom_command(OUTPUT ${DELUGE_RUN_DIR}/fmod.dll
  COMMAND ${CMAKE_COMMAND} -E copy ${DELUGE_SOUND_LIBRARY_NOTE} ${DELUGE_RUN_DIR}/fmod.dll
  DEPENDS ${DELUGE_SOUND_LIBRARY_NOTE})
add_custom_target(deluge_web_run_files ALL DEPENDS ${run_files} ${DELUGE_RUN_DIR}/fmod.dll)

# The site, build-web/site/: the two pages, their loader and style, each program's .js and
# .wasm, the data, our licence and the licences of what is linked in or bundled. What a page
# fetches over HTTP is also there as a script, for a page opened from a file (file-script.js).
set(DELUGE_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(DELUGE_SITE_PAGES web/index.html web/rain.html web/site.js web/site.css web/rain-page.js web/wallpaper-hosts.js)
set(DELUGE_SITE_LICENCES
  ${PROJECT_SOURCE_DIR}/LICENSE deluge.txt
  ${WEB_LIBRARIES}/licences/zlib.txt zlib.txt
  ${WEB_LIBRARIES}/licences/libspng.txt libspng.txt
  ${WEB_LIBRARIES}/licences/freetype-FTL.txt freetype-FTL.txt
  ${WEB_LIBRARIES}/licences/freetype-copyright.txt freetype-copyright.txt
  ${WEB_LIBRARIES}/licences/libopenmpt.txt libopenmpt.txt
  ${WEB_LIBRARIES}/licences/libjpeg-turbo.txt libjpeg-turbo.txt
  ${WEB_LIBRARIES}/licences/libjpeg-turbo-ijg.txt libjpeg-turbo-ijg.txt
  ${WEB_LIBRARIES}/licences/libwebp.txt libwebp.txt
  ${WEB_LIBRARIES}/licences/libwebp-patents.txt libwebp-patents.txt
  /usr/share/doc/emscripten/copyright emscripten-runtime.txt
  ${PROJECT_SOURCE_DIR}/web/fonts-licence.txt fonts.txt
  /usr/share/doc/fonts-liberation/copyright fonts-liberation.txt
  /usr/share/doc/fonts-ipafont-mincho/copyright fonts-ipafont-mincho.txt)
set(site_commands)
set(site_depends)
foreach(page ${DELUGE_SITE_PAGES})
  list(APPEND site_commands COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${page} ${DELUGE_SITE_DIR}/)
  list(APPEND site_depends ${PROJECT_SOURCE_DIR}/${page})
endforeach()
while(DELUGE_SITE_LICENCES)
  list(POP_FRONT DELUGE_SITE_LICENCES from to)
  list(APPEND site_commands COMMAND ${CMAKE_COMMAND} -E copy ${from} ${DELUGE_SITE_DIR}/licences/${to})
  list(APPEND site_depends ${from})
endwhile()
set(fetched deluge.wasm deluge-rain.wasm deluge.data deluge-data.json deluge-fonts.data deluge-fonts-data.json)
list(TRANSFORM fetched PREPEND ${DELUGE_SITE_DIR}/ OUTPUT_VARIABLE fetched)
add_custom_command(OUTPUT ${DELUGE_SITE_DIR}/deluge.data
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${DELUGE_SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DELUGE_SITE_DIR}/licences
  ${site_commands}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE_DIR:deluge>/deluge.js $<TARGET_FILE_DIR:deluge>/deluge.wasm
    $<TARGET_FILE_DIR:deluge>/deluge-rain.js $<TARGET_FILE_DIR:deluge>/deluge-rain.wasm ${DELUGE_SITE_DIR}/
  COMMAND node ${PROJECT_SOURCE_DIR}/web/pack-data.js ${DELUGE_SITE_DIR}/deluge.data ${DELUGE_SITE_DIR}/deluge-data.json
    --characters ${DELUGE_FONT_CHARACTERS} fmod.dll=${DELUGE_SOUND_LIBRARY_NOTE} kv-deluge.it=${DELUGE_MODULE}
    ${subset_font_files}
  COMMAND node ${PROJECT_SOURCE_DIR}/web/pack-data.js ${DELUGE_SITE_DIR}/deluge-fonts.data
    ${DELUGE_SITE_DIR}/deluge-fonts-data.json ${whole_font_files}
  COMMAND node ${PROJECT_SOURCE_DIR}/web/file-script.js ${fetched}
  DEPENDS deluge deluge-rain deluge_web_run_files ${site_depends} ${DELUGE_MODULE} ${whole_fonts}
    ${DELUGE_SOUND_LIBRARY_NOTE} ${DELUGE_FONT_CHARACTERS} ${PROJECT_SOURCE_DIR}/web/pack-data.js
    ${PROJECT_SOURCE_DIR}/web/file-script.js
  VERBATIM)
add_custom_target(site ALL DEPENDS ${DELUGE_SITE_DIR}/deluge.data)

# The wallpaper packages of rain.html (make wallpaper), their preview drawn by the Linux frame
# tool, which the web tests compare with too.
set(DELUGE_LINUX_BUILD_DIR ${PROJECT_SOURCE_DIR}/build CACHE PATH "The Linux build that the web tests compare with")
add_custom_target(wallpaper
  COMMAND ${PROJECT_SOURCE_DIR}/web/make-wallpaper.sh ${DELUGE_SITE_DIR} ${DELUGE_LINUX_BUILD_DIR}/run/deluge-frames
    ${CMAKE_BINARY_DIR}
  DEPENDS site VERBATIM)

enable_testing()
add_subdirectory(tests/web)
