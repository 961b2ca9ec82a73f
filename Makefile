# The README's commands. Every target first installs what is missing, then builds with CMake.
BUILD_DIR := build
WINDOWS_BUILD_DIR := build-win32
CMAKE_FLAGS ?=
# Where `make install` puts the demo; DESTDIR, when set, is prefixed to every installed path.
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps configure build run test bench install uninstall package windows windows-dist test-windows test-sanitize fuzz clean \
  web serve-web test-web wallpaper

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR)

# The demo runs in build/run/, its working folder.
run: build
	cd $(BUILD_DIR)/run && ./deluge

# Every test target takes REPEAT, to run each of its tests that many times in a row, ending at
# the first failure (make test-windows REPEAT=10), and TESTS, a regular expression that chooses
# the tests by name (make test-windows TESTS=scr-own REPEAT=20).
REPEAT ?= 1
TESTS ?=
CTEST_CHOICE = --repeat until-fail:$(REPEAT) $(if $(TESTS),-R '$(TESTS)')

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure --timeout 300 $(CTEST_CHOICE)

# Frame, start-up and CPU figures, the web build's too, with a summary at the end; a few minutes.
bench: build web
	bench/run-bench $(BUILD_DIR)

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# Takes away what the last `make install` put in place, as build/install_manifest.txt lists it;
# give it the same PREFIX and DESTDIR.
uninstall:
	DESTDIR="$(DESTDIR)" cmake -DPREFIX="$(PREFIX)" -DMANIFEST="$(BUILD_DIR)/install_manifest.txt" \
	  -P scripts/uninstall.cmake

# A Debian package of the demo, build/deluge-demo_VERSION_ARCH.deb.
package: build
	cmake --build $(BUILD_DIR) --target package

# The 32-bit Windows build with MinGW-w64: build-win32/run/deluge.exe and our fmod.dll. The
# Linux build comes first: it draws the icon, and the Wine tests compare with it. libopenmpt for
# Windows is built once, the first time (scripts/build-libopenmpt-win32, a few minutes).
windows: build
	@scripts/install-deps windows
	@cmake -S . -B $(WINDOWS_BUILD_DIR) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
	  -DDELUGE_LINUX_BUILD_DIR=$(CURDIR)/$(BUILD_DIR) >/dev/null
	@cmake --build $(WINDOWS_BUILD_DIR)

# The zip a Windows user unpacks and runs: build-win32/deluge-demo-1.42-win32.zip.
windows-dist: windows
	@cmake --build $(WINDOWS_BUILD_DIR) --target windows-dist

# The Windows build and its zip tested under Wine (CTest's wine.*), compared with the Linux
# build; at most 7 minutes a repetition once built (about 2.5 on an idle machine).
test-windows: build windows-dist
	@scripts/install-deps wine
	timeout -k 10 $$((420 * $(REPEAT))) ctest --test-dir $(WINDOWS_BUILD_DIR) --output-on-failure $(CTEST_CHOICE)

# The web pages with Emscripten: build-web/site/, static files that any web server serves. The
# libraries for WebAssembly are built once, the first time (scripts/build-web-libraries, a few
# minutes). Emscripten's optimizer finds its node modules in Debian's folder.
WEB_BUILD_DIR := build-web
WEB_ENV := NODE_PATH=/usr/share/nodejs
web: deps
	@scripts/install-deps web
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD_DIR) -G Ninja >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD_DIR)

# The site on http://127.0.0.1:8000/ (index.html, rain.html) until Ctrl+C.
serve-web: web
	python3 -m http.server 8000 --bind 127.0.0.1 --directory $(WEB_BUILD_DIR)/site

# The wallpaper packages of rain.html: build-web/deluge-lively.zip for Lively Wallpaper, and
# build-web/deluge-wallpaper-engine/ and its zip for Wallpaper Engine.
wallpaper: build web
	@$(WEB_ENV) cmake --build $(WEB_BUILD_DIR) --target wallpaper

# The web build's tests (CTest's web.*): the frame tool and the kernels under node against the
# Linux build, and the pages in headless Chromium and Firefox driven by puppeteer-core.
test-web: build web wallpaper
	$(WEB_ENV) ctest --test-dir $(WEB_BUILD_DIR) --output-on-failure --timeout 300 $(CTEST_CHOICE)

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer, in build-sanitize/: any
# report fails the test. Leaks inside other libraries are suppressed by tests/lsan.supp. The
# install tests are left out: the package check would find libasan among the demo's libraries.
# SDL's window surface is kept off OpenGL: Mesa's drivers, unloaded at SDL_Quit, would leave
# leaks that no suppression can name.
SANITIZE_BUILD_DIR := build-sanitize
SANITIZER_ENV := SDL_FRAMEBUFFER_ACCELERATION=0 \
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD_DIR) -G Ninja -DDELUGE_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@$(SANITIZER_ENV) cmake --build $(SANITIZE_BUILD_DIR)
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE_BUILD_DIR) --output-on-failure --timeout 600 -E '^install\.' \
	  $(CTEST_CHOICE)

# Fuzzing with libFuzzer: clang builds build-fuzz/ with AddressSanitizer and UBSan, and each
# fuzzer runs FUZZ_SECONDS over build-fuzz/corpus/NAME/ (what it found) and fuzz/corpus/NAME/.
FUZZ_BUILD_DIR := build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= base91 picture jpeg webp module settings
fuzz:
	@scripts/install-deps fuzz
	@cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DDELUGE_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD_DIR) --target $(FUZZ_TARGETS:%=%-fuzzer)
	@scripts/run-fuzzers $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD_DIR) $(WINDOWS_BUILD_DIR) $(SANITIZE_BUILD_DIR) $(FUZZ_BUILD_DIR) $(WEB_BUILD_DIR)
