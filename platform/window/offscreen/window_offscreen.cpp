// The offscreen window back-end: a client area in memory, a scripted user and a journal.
#include "platform/window/offscreen/window_offscreen.h"

#include <unistd.h>

#include <cmath>
#include <cstdarg>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/objects/object_table.h"
#include "platform/window/window_common.h"
#include "platform/window/window_pixels.h"

namespace {

// Every piece of the back-end's state in one place, which offscreenConfigure replaces as a whole;
// `pixels` is the client area (width × height, row by row), `frame` the memory handed out for an
// enlarging display that does not share memory, and `presents` counts unlockWindowPixels and
// unlockDisplayFrame calls on the open window.
struct OffscreenWindow {
    OffscreenScript script;
    // How many of the script's message box answers offscreenNextAnswer has handed out; it indexes
    // the next one.
    size_t answersGiven = 0;
    std::vector<std::string> journal;
    bool open = false;
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool displayEnlarges = false;
    std::vector<uint32_t> frame;  // what the display enlarges
    ChannelOrder frameOrder = ChannelOrder::Bgrx;
    bool displaySharesMemory = false;
    std::vector<Surface> displayMemory;  // what allocateDisplayPixels handed out
    Surface displayed{};                 // the frame that lockDisplayFrame readied
    int64_t presents = 0;
    bool scriptedKeyGiven = false;
    // Seconds of simulated time: it starts at the script's clockStart and only windowSleep or
    // offscreenSetClock moves it.
    double clock = 0;
};

// One instance for the process, built on first use; every function here reaches the state through
// it.
OffscreenWindow& state() {
    static OffscreenWindow instance;
    return instance;
}

// The only window's handle is the state's own address, so the window calls below can turn away any
// other handle by comparing with it.
HWND handle() { return reinterpret_cast<HWND>(&state()); }

// Writes until the whole text is out; a write that fails or writes nothing ends it, and the rest
// of the text is dropped.
void writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

}  // namespace

// Resets everything, journal and open window included, so it has to come before the offscreenSet
// calls, whose settings it would otherwise undo.
void offscreenConfigure(const OffscreenScript& script) {
    OffscreenWindow& s = state();
    s = OffscreenWindow{};
    s.script = script;
    s.clock = script.clockStart;
}

void offscreenSetClock(double seconds) { state().clock = seconds; }

void offscreenSetDisplayEnlarges(bool enlarges) { state().displayEnlarges = enlarges; }

void offscreenSetDisplayChannelOrder(ChannelOrder order) { state().frameOrder = order; }

void offscreenSetDisplaySharesMemory(bool shares) { state().displaySharesMemory = shares; }

// Sizes below 1 become 0, and the client area is refilled with zeros; whether the window is open
// does not change.
void offscreenResizeWindow(int32_t width, int32_t height) {
    OffscreenWindow& s = state();
    s.width = width > 0 ? width : 0;
    s.height = height > 0 ? height : 0;
    s.pixels.assign(size_t(s.width) * size_t(s.height), 0);
}

void offscreenHandSettings(const char* text) {
    offscreenNote("settings \"%s\"", text ? text : "");
    handWindowSettings(text);
}

// Once the script's answers are spent, every further box gets IDNO: with answers {IDYES}, the
// first call gives IDYES and each later one IDNO.
int offscreenNextAnswer() {
    OffscreenWindow& s = state();
    return s.answersGiven < s.script.messageBoxAnswers.size() ? s.script.messageBoxAnswers[s.answersGiven++] : IDNO;
}

// A line longer than the 511 characters the buffer holds is cut short by vsnprintf.
void offscreenNote(const char* format, ...) {
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    state().journal.emplace_back(line);
}

// The scripted key, once the script's number of frames has been presented.
void pumpWindowEvents() {
    OffscreenWindow& s = state();
    const OffscreenScript& script = s.script;
    // The key comes at most once, and never when keyAfterPresents is negative; with
    // keyAfterPresents 3 it is pushed by the first pump after the third present.
    if (s.scriptedKeyGiven || script.keyAfterPresents < 0 || s.presents < script.keyAfterPresents) return;
    s.scriptedKeyGiven = true;
    pushWindowKey(script.keyIsCloseBox ? extendedKey(windowCloseKeyCode) : characterKey('q'));
    offscreenNote("key after %lld presents", static_cast<long long>(s.presents));
}

void windowDesktopSize(int32_t* width, int32_t* height) {
    OffscreenWindow& s = state();
    if (width) *width = s.script.desktopWidth;
    if (height) *height = s.script.desktopHeight;
    offscreenNote("desktop size -> %dx%d", s.script.desktopWidth, s.script.desktopHeight);
}

void windowSelectBackend(const char* name) { offscreenNote("backend %s", name ? name : ""); }

bool windowOpen(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t pages, uint32_t modeFlags,
                int32_t refreshRate) {
    OffscreenWindow& s = state();
    // Noted before the check, so a second open, which fails, still shows in the journal.
    offscreenNote("open %d %d %d %d 0x%X %d", width, height, bitsPerPixel, pages, modeFlags, refreshRate);
    if (s.open) return false;
    endIfEmpty(width, height);
    s.open = true;
    s.width = width;
    s.height = height;
    s.pixels.assign(size_t(width) * size_t(height), 0);
    catchTerminationSignals();
    return true;
}

void windowSetTitle(const char* title) { offscreenNote("title \"%s\"", title ? title : ""); }

void windowClientSize(int32_t* width, int32_t* height) {
    OffscreenWindow& s = state();
    if (width) *width = s.open ? s.width : 0;
    if (height) *height = s.open ? s.height : 0;
}

HWND windowNativeHandle() { return state().open ? handle() : nullptr; }

void windowSetMousePointer(int32_t x, int32_t y, int32_t visibility, int32_t clipping) {
    offscreenNote("mouse pointer %d %d %d %d", x, y, visibility, clipping);
}

double windowTimer() { return state().script.simulatedTime ? state().clock : performanceTimer(); }

int32_t windowLocalMinute() {
    const OffscreenScript& script = state().script;
    if (!script.simulatedTime) return systemLocalMinute();
    const double seconds = script.localTimeStart + (state().clock - script.clockStart);
    // Adding a day's minutes and taking the remainder again keeps times before midnight in range:
    // seconds of -60 give floor -1, fmod -1, then 1439, the day's last minute.
    return int32_t(std::fmod(std::floor(seconds / 60), 24 * 60) + 24 * 60) % (24 * 60);
}

void windowSleep(int32_t milliseconds) {
    // A negative sleep counts as none; under simulated time the clock moves on without waiting.
    if (milliseconds < 0) milliseconds = 0;
    if (state().script.simulatedTime) state().clock += milliseconds / 1000.0;
    else Sleep(static_cast<DWORD>(milliseconds));
}

void windowEnd(int32_t status) {
    OffscreenWindow& s = state();
    offscreenNote("end %d", status);
    // The journal goes out only when the script gives a descriptor: its lines, then the live
    // objects report.
    if (s.script.journalFd >= 0) {
        std::string text;
        for (const std::string& line : s.journal) text += line + "\n";
        text += "--- live objects\n" + formatLiveObjectReport(liveObjectReport());
        writeAll(s.script.journalFd, text);
    }
    // The script's onEnd may replace the status the process ends with.
    if (s.script.onEnd) status = s.script.onEnd(status);
    // _exit skips flushing stdio, so buffered output is flushed here first.
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // _exit skips the leak check that LeakSanitizer runs at exit; a leak ends the run with its error status.
    __lsan_do_leak_check();
#endif
    _exit(status);
}

PixelRect clientAreaOf(HWND window) {
    OffscreenWindow& s = state();
    // A closed window or any other handle gets an empty rectangle.
    return s.open && window == handle() ? PixelRect{0, 0, s.width, s.height} : PixelRect{};
}

bool lockWindowPixels(HWND window, Surface* surface) {
    OffscreenWindow& s = state();
    if (!s.open || window != handle()) return false;
    *surface = Surface{s.pixels.data(), s.width, s.height, s.width};
    return true;
}

// Counts a present and shows the script what it put on the screen.
static void notePresent(const Surface& shown) {
    OffscreenWindow& s = state();
    // Counted before onPresent is called, so the first present reaches the script as 1.
    ++s.presents;
    if (s.script.onPresent) s.script.onPresent(shown, s.presents, s.script.presentContext);
}

void unlockWindowPixels(HWND window) {
    OffscreenWindow& s = state();
    if (s.open && window == handle()) notePresent(Surface{s.pixels.data(), s.width, s.height, s.width});
}

void* allocateDisplayPixels(int32_t width, int32_t height) {
    OffscreenWindow& s = state();
    if (!s.open || !s.displaySharesMemory) return nullptr;
    size_t bytes = size_t(width) * size_t(height) * 4;
    // aligned_alloc takes a size that is a multiple of the alignment, so the bytes are rounded up
    // to 64: a 10 × 3 frame needs 120 bytes and gets 128; only the 120 are zeroed.
    auto* memory = static_cast<uint32_t*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64));
    if (!memory) return nullptr;
    std::memset(memory, 0, bytes);
    s.displayMemory.push_back(Surface{memory, width, height, width});
    return memory;
}

void freeDisplayPixels(void* pixels) {
    std::vector<Surface>& memory = state().displayMemory;
    // The block's record goes before the memory itself, so wholeDisplayMemory no longer matches
    // its address.
    std::erase_if(memory, [&](const Surface& frame) { return frame.pixels == pixels; });
    std::free(pixels);
}

// Whether `frame` is the whole of some memory from allocateDisplayPixels.
static bool wholeDisplayMemory(const Surface& frame) {
    // A frame at a block's address counts only with that block's own width, height and stride; a
    // frame over part of a block does not.
    for (const Surface& memory : state().displayMemory)
        if (memory.pixels == frame.pixels)
            return memory.width == frame.width && memory.height == frame.height && memory.stride == frame.stride;
    return false;
}

// A display that shares memory shows a frame from it at the window's size, or at any size where it
// enlarges; one that enlarges takes a frame of any other size at its own size.
bool lockDisplayFrame(HWND window, const Surface& frame, DisplayFrame* into) {
    OffscreenWindow& s = state();
    if (!s.open || window != handle()) return false;
    bool windowSize = frame.width == s.width && frame.height == s.height;
    if (s.displaySharesMemory && wholeDisplayMemory(frame) && (windowSize || s.displayEnlarges)) {
        s.displayed = frame;
        *into = DisplayFrame{frame};
        return true;
    }
    // Without enlarging, or for a window-sized frame outside shared memory, there is nothing this
    // display can take.
    if (!s.displayEnlarges || windowSize) return false;
    // Sized once; the frame keeps its size from present to present.
    s.frame.resize(size_t(frame.width) * size_t(frame.height));
    s.displayed = Surface{s.frame.data(), frame.width, frame.height, frame.width};
    *into = DisplayFrame{s.displayed, s.frameOrder};
    return true;
}

void unlockDisplayFrame(HWND window) {
    OffscreenWindow& s = state();
    // The present shows the script whatever lockDisplayFrame last readied.
    if (s.open && window == handle()) notePresent(s.displayed);
}
