// The window library in a web page (WebAssembly, Emscripten). The window is the page's canvas and
// keys come from the page's key events (window_web.js is the page's side of each call). The timer
// and the sleep are the real ones (window_clock.cpp) on the browser's clock and timers: the sleep
// hands the thread back to the browser (Sleep in process_web.cpp), so the page stays live while
// the program's own order of calls stays as it is.
//
// A window opened in full screen asks the browser for full screen (the answer to the question
// before it is the user's gesture that browsers require) and lets the browser enlarge the frame
// with nearest sampling, as X RENDER does on Linux; leaving full screen (Escape, which browsers
// keep for themselves) puts the close key into the keyboard buffer. windowAttach(0) takes the
// whole viewport, followed as it changes size and taking no keys: the page of a live wallpaper,
// which hands the program its changed settings (windowTakeSettings).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gdi/blit_kernels.h"
#include "platform/objects/object_table.h"
#include "platform/window/window_common.h"
#include "platform/window/window_pixels.h"

extern "C" {
// window_web.js
void deluge_window_desktop_size(int32_t* width, int32_t* height);
void deluge_window_open(int32_t width, int32_t height, int fullScreen, int takesKeys);
void deluge_window_viewport_size(int32_t* width, int32_t* height);
void deluge_window_set_title(const char* title);
void deluge_window_show_pointer(int shown);
int deluge_window_next_key();
char* deluge_window_take_settings();
void deluge_window_present(const uint32_t* rgba, int32_t width, int32_t height, int seeThrough);
void deluge_window_close();
}

namespace {

struct WebWindow {
    bool open = false;
    bool viewport = false;  // attached to the page's viewport, whose size it follows
    int32_t width = 0, height = 0;
    // What the canvas shows, in its channel order (RGBA), at its size; and for a present that the CPU
    // copies, the client area's pixels in a DIB section's order, converted into it.
    int32_t canvasWidth = 0, canvasHeight = 0;
    std::vector<uint32_t> canvas, clientArea;
};

WebWindow& state() {
    static WebWindow instance;
    return instance;
}

HWND handle() { return reinterpret_cast<HWND>(&state()); }

void followViewport() {
    WebWindow& s = state();
    if (s.viewport) deluge_window_viewport_size(&s.width, &s.height);
}

// The canvas's pixels at `width` × `height`, resized only when the size changes: a frame loop at
// one size allocates nothing.
Surface canvasOf(int32_t width, int32_t height) {
    WebWindow& s = state();
    if (width != s.canvasWidth || height != s.canvasHeight) {
        s.canvas.assign(size_t(width) * size_t(height), 0);
        s.clientArea.clear();
        s.canvasWidth = width;
        s.canvasHeight = height;
    }
    return Surface{s.canvas.data(), width, height, width};
}

void present() {
    WebWindow& s = state();
    deluge_window_present(s.canvas.data(), s.canvasWidth, s.canvasHeight, windowSeeThrough() ? 1 : 0);
}

bool isOpenWindow(HWND window) { return state().open && window == handle(); }

}  // namespace

// Keys the page has seen since the last call; the page encodes a character key as its code
// and any other key as 0x100 plus its code, or the close key when full screen was left. And the
// settings the page handed over meanwhile, if any.
void pumpWindowEvents() {
    for (int key = deluge_window_next_key(); key >= 0; key = deluge_window_next_key())
        pushWindowKey(key >= 0x100 ? extendedKey(char(key & 0x7F)) : characterKey(char(key)));
    if (char* settings = deluge_window_take_settings()) {
        handWindowSettings(settings);
        std::free(settings);
    }
}

void windowDesktopSize(int32_t* width, int32_t* height) {
    int32_t w = 0, h = 0;
    deluge_window_desktop_size(&w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

void windowSelectBackend(const char*) {
    // A page has one kind of window, its canvas, which is what "GDI" asks for.
}

bool windowOpen(int32_t width, int32_t height, int32_t, int32_t, uint32_t modeFlags, int32_t) {
    WebWindow& s = state();
    if (s.open) return false;
    endIfEmpty(width, height);
    deluge_window_open(width, height, (modeFlags & windowFullScreen) ? 1 : 0, 1);
    s.open = true;
    s.width = width;
    s.height = height;
    return true;
}

bool windowAttach(uint64_t id) {
    WebWindow& s = state();
    // The page's viewport is the one window there is to draw into.
    if (s.open || id != 0) return false;
    deluge_window_open(0, 0, 0, 0);
    s.open = true;
    s.viewport = true;
    followViewport();
    return true;
}

void windowSetTitle(const char* title) {
    if (state().open) deluge_window_set_title(title ? title : "");
}

void windowClientSize(int32_t* width, int32_t* height) {
    WebWindow& s = state();
    followViewport();
    if (width) *width = s.open ? s.width : 0;
    if (height) *height = s.open ? s.height : 0;
}

HWND windowNativeHandle() { return state().open ? handle() : nullptr; }

// A page cannot move the pointer or confine it; it can hide it over the canvas.
void windowSetMousePointer(int32_t, int32_t, int32_t visibility, int32_t) {
    if (state().open) deluge_window_show_pointer(visibility ? 1 : 0);
}

// The run ends as natively, but the page stays: the canvas keeps the last frame, full screen is
// left, and the live-object report goes to the console, empty or not.
void windowEnd(int32_t status) {
    WebWindow& s = state();
    if (s.open) deluge_window_close();
    s.open = false;
    std::string report = formatLiveObjectReport(liveObjectReport());
    std::printf("%s: graphics objects at exit: %s\n", programName(), report.empty() ? "none" : "");
    if (!report.empty()) std::fputs(report.c_str(), stdout);
    std::fflush(stdout);
    std::exit(status);
}

PixelRect clientAreaOf(HWND window) {
    WebWindow& s = state();
    return isOpenWindow(window) ? PixelRect{0, 0, s.width, s.height} : PixelRect{};
}

bool lockWindowPixels(HWND window, Surface* surface) {
    if (!isOpenWindow(window)) return false;
    WebWindow& s = state();
    Surface canvas = canvasOf(s.width, s.height);
    s.clientArea.resize(s.canvas.size());
    *surface = Surface{s.clientArea.data(), canvas.width, canvas.height, canvas.width};
    return true;
}

void unlockWindowPixels(HWND window) {
    if (!isOpenWindow(window)) return;
    WebWindow& s = state();
    rgbaRow(s.canvas.data(), s.clientArea.data(), int32_t(s.canvas.size()));
    present();
}

// The canvas takes a frame through a copy into its own pixels: DIB sections live in ordinary
// memory.
void* allocateDisplayPixels(int32_t, int32_t) { return nullptr; }

void freeDisplayPixels(void*) {}

// The canvas takes any whole frame at its own size, in its channel order, and the browser enlarges
// it to the client area.
bool lockDisplayFrame(HWND window, const Surface& frame, DisplayFrame* into) {
    if (!isOpenWindow(window)) return false;
    *into = DisplayFrame{canvasOf(frame.width, frame.height), ChannelOrder::Rgba};
    return true;
}

void unlockDisplayFrame(HWND window) {
    if (isOpenWindow(window)) present();
}
