// Checks the X server's enlarging of a frame (platform/window/x11/x11_enlarge.h) against the CPU's,
// pixel for pixel, on the display in DISPLAY: for each case a random frame is enlarged onto a
// window of ours, read back with XGetImage and compared with StretchBlt's resampling between
// memory device contexts. Then the window is painted over and the enlarger's repaint must bring
// the frame back. The same for frames drawn in shared memory that the server reads where they lie
// (platform/window/x11/x11_shared_frames.h), put as they are or enlarged, with MIT-SHM pixmaps
// offered and without them: nothing is copied on the way (no further segment is made), and no
// segment is left behind.
//
//   x-enlarge-check render   the server has RENDER: whole factors go through it, exactly; the
//                            rest is declined with the window untouched. Then MIT-SHM fails
//                            once (no segment, no mapping, the server cannot attach it): the
//                            frame still arrives exactly, a failure of this process leaves
//                            MIT-SHM to the next frame size, a refusal by the server ends it, and
//                            no segment is left behind; the same for frames in shared memory
//   x-enlarge-check cpu      the server lacks RENDER: every case is declined, nothing drawn, but
//                            a frame in shared memory at the window's size, put as it is
//
// One line per case; status 1 when any case fails, 2 on bad usage or no display.
// The layers' header comes before Xlib's, whose macro Status would rename GDI+'s type.
#include "tests/support/test_layer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/window/x11/x11_enlarge.h"
#include "platform/window/x11/x11_shared_frames.h"

namespace {

// The colour a window is painted with before the frame, so that a pixel left untouched shows.
constexpr unsigned long marker = 0x123456;

struct Case {
    int frameWidth, frameHeight;
    PixelRect from;
    int windowWidth, windowHeight;
    bool whole;  // the server enlarges it when it has RENDER
    bool alpha;  // a 32-bit window with an alpha channel
};

const Case cases[] = {
    {160, 100, {0, 0, 160, 100}, 320, 200, true, false},    // doubled
    {160, 100, {0, 0, 160, 100}, 640, 400, true, false},    // four times
    {107, 61, {0, 0, 107, 61}, 321, 183, true, false},      // three times, odd sizes
    {107, 61, {0, 0, 107, 61}, 214, 183, true, false},      // twice across, three times down
    {683, 384, {0, 0, 683, 384}, 1366, 768, true, false},   // a 1366 x 768 screen in full screen
    {120, 70, {7, 5, 107, 65}, 200, 120, true, false},      // a rectangle inside the frame
    {107, 61, {0, 0, 107, 61}, 321, 183, true, true},       // onto an alpha channel, opaque
    {682, 383, {0, 0, 682, 383}, 1365, 767, false, false},  // not a whole factor
    {455, 256, {0, 0, 455, 256}, 1366, 768, false, false},  // -scale 3 on 1366 x 768
    {1, 1, {0, 0, 1, 1}, 1366, 768, false, false},          // 16.16 steps of 1/1366 drift a pixel
};

Window makeWindow(Display* display, const Case& c, Visual** visual) {
    int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    unsigned long mask = 0;
    int depth = DefaultDepth(display, screen);
    *visual = DefaultVisual(display, screen);
    if (c.alpha) {
        XVisualInfo info{};
        if (!XMatchVisualInfo(display, screen, 32, TrueColor, &info)) return 0;
        *visual = info.visual;
        depth = 32;
        attributes.colormap = XCreateColormap(display, RootWindow(display, screen), info.visual, AllocNone);
        attributes.border_pixel = 0;
        mask = CWColormap | CWBorderPixel;
    }
    Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, unsigned(c.windowWidth),
                                  unsigned(c.windowHeight), 0, depth, InputOutput, *visual, mask, &attributes);
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

void paintMarker(Display* display, Window window, const Case& c) {
    GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, marker | (c.alpha ? 0xFF000000ul : 0));
    XFillRectangle(display, window, gc, 0, 0, unsigned(c.windowWidth), unsigned(c.windowHeight));
    XFreeGC(display, gc);
    XSync(display, False);
}

// Pixels of the window unlike the expected ones (null: the marker everywhere), and the first.
long differences(Display* display, Window window, const Case& c, const uint32_t* expected, std::string* first) {
    XImage* image =
        XGetImage(display, window, 0, 0, unsigned(c.windowWidth), unsigned(c.windowHeight), AllPlanes, ZPixmap);
    if (!image) {
        *first = "XGetImage failed";
        return long(c.windowWidth) * c.windowHeight;
    }
    long count = 0;
    for (int y = 0; y < c.windowHeight; ++y)
        for (int x = 0; x < c.windowWidth; ++x) {
            unsigned long have = XGetPixel(image, x, y);
            unsigned long want =
                expected ? expected[size_t(y) * size_t(c.windowWidth) + size_t(x)] & 0xFFFFFFu : marker;
            bool same = (have & 0xFFFFFFu) == want && (!c.alpha || (have >> 24) == 0xFF);
            if (same) continue;
            if (count++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "first at (%d, %d): 0x%08lx, expected 0x%06lx", x, y, have, want);
                *first = text;
            }
        }
    XDestroyImage(image);
    return count;
}

// Every byte random, the fourth too: the window's alpha must not come from it.
void fillRandom(const TestLayer& frame, unsigned& seed) {
    for (int i = 0; i < frame.width * frame.height; ++i) {
        seed = seed * 1664525u + 1013904223u;
        frame.pixels()[i] = seed;
    }
}

// Hands the frame's rectangle to the enlarger for the window, as StretchBlt draws it there; true
// when the enlarger took it.
bool enlarge(Display* display, X11Enlarger& enlarger, Window window, Visual* visual, const Case& c,
             const TestLayer& frame) {
    Surface shown;
    int32_t width = c.from.right - c.from.left, height = c.from.bottom - c.from.top;
    if (!enlarger.lock(display, window, visual, c.windowWidth, c.windowHeight, width, height, &shown)) return false;
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(shown.row(y), &frame.at(c.from.left, c.from.top + y), size_t(width) * 4);
    enlarger.present();
    return true;
}

// What StretchBlt makes of the frame's rectangle on the window.
void stretch(const TestLayer& frame, const Case& c, const TestLayer& reference) {
    StretchBlt(reference.dc, 0, 0, c.windowWidth, c.windowHeight, frame.dc, c.from.left, c.from.top,
               c.from.right - c.from.left, c.from.bottom - c.from.top, SRCCOPY);
}

// Prints the start of the case's line: whether the window shows what StretchBlt made of the frame
// (`reference`) when it was `shown` (how), or else the marker alone; and when shown, whether it
// does again once painted over and repainted. True when every pixel is as expected.
template <typename Repaint> bool checkWindow(Display* display, Window window, const Case& c, const std::string& name,
                                             const char* shown, const TestLayer& reference, Repaint repaint) {
    std::string first;
    long wrong = differences(display, window, c, shown ? reference.pixels() : nullptr, &first);
    std::printf("%s: %s, %ld pixels differ%s%s", name.c_str(), shown ? shown : "declined", wrong,
                first.empty() ? "" : ", ", first.c_str());
    if (!shown) return wrong == 0;
    paintMarker(display, window, c);
    repaint();
    first.clear();
    long stale = differences(display, window, c, reference.pixels(), &first);
    std::printf("; after repaint %ld%s%s", stale, first.empty() ? "" : ", ", first.c_str());
    return wrong == 0 && stale == 0;
}

// The case's name, as its lines begin.
std::string nameOf(const Case& c) {
    char name[64];
    std::snprintf(name, sizeof name, "%dx%d -> %dx%d%s", c.from.right - c.from.left, c.from.bottom - c.from.top,
                  c.windowWidth, c.windowHeight, c.alpha ? " (alpha)" : "");
    return name;
}

bool run(Display* display, const Case& c, bool render, unsigned& seed) {
    std::string name = nameOf(c);
    TestLayer frame(c.frameWidth, c.frameHeight), reference(c.windowWidth, c.windowHeight);
    fillRandom(frame, seed);
    stretch(frame, c, reference);

    Visual* visual = nullptr;
    Window window = makeWindow(display, c, &visual);
    if (!window) {
        std::printf("%s: FAIL: the server has no 32-bit TrueColor visual\n", name.c_str());
        return false;
    }
    paintMarker(display, window, c);
    X11Enlarger enlarger;
    bool enlarged = enlarge(display, enlarger, window, visual, c, frame);
    bool wanted = render && c.whole;
    bool ok = enlarged == wanted && checkWindow(display, window, c, name, enlarged ? "enlarged by the server" : nullptr,
                                                reference, [&] { enlarger.repaint(window); });
    std::printf("%s\n", ok ? "" : (enlarged == wanted ? ": FAIL" : ": FAIL: expected the other path"));
    enlarger.release();
    XDestroyWindow(display, window);
    XSync(display, False);
    return ok;
}

// Whether the server is said to make pixmaps of shared memory: a server without them is asked
// through the wrapped XShmQueryVersion below.
bool pixmapsOffered = true;

// Frames drawn in shared memory, shown from there: put as they are where the window takes them
// (`asItIs`), else enlarged by the server where it has RENDER and the factors are whole.
struct SharedCase {
    Case shown;
    bool asItIs;
};

const SharedCase sharedCases[] = {
    {{160, 100, {0, 0, 160, 100}, 160, 100, true, false}, true},     // at the window's size
    {{160, 100, {0, 0, 160, 100}, 160, 100, true, true}, false},     // the same onto an alpha channel
    {{160, 100, {0, 0, 160, 100}, 320, 200, true, false}, false},    // doubled
    {{107, 61, {0, 0, 107, 61}, 321, 183, true, false}, false},      // three times, odd sizes
    {{682, 383, {0, 0, 682, 383}, 1365, 767, false, false}, false},  // not a whole factor
};

int segmentsMapped = 0;
int segmentsLeft();

bool runShared(Display* display, const SharedCase& shared, bool render, unsigned& seed) {
    const Case& c = shared.shown;
    std::string name = nameOf(c) + (pixmapsOffered ? " in shared memory" : " in shared memory, no shared pixmaps");
    TestLayer frame(c.frameWidth, c.frameHeight), reference(c.windowWidth, c.windowHeight);
    fillRandom(frame, seed);
    stretch(frame, c, reference);
    X11Enlarger enlarger;
    X11SharedFrames frames(enlarger);
    void* memory = frames.allocate(display, c.frameWidth, c.frameHeight);
    if (!memory) {
        std::printf("%s: FAIL: no shared memory for the frame\n", name.c_str());
        return false;
    }
    std::memcpy(memory, frame.pixels(), size_t(c.frameWidth) * size_t(c.frameHeight) * 4);
    Visual* visual = nullptr;
    Window window = makeWindow(display, c, &visual);
    paintMarker(display, window, c);
    int mappedBefore = segmentsMapped;
    Surface pixels{static_cast<uint32_t*>(memory), c.frameWidth, c.frameHeight, c.frameWidth};
    bool shown = frames.lock(display, window, visual, c.alpha ? 32 : DefaultDepth(display, DefaultScreen(display)),
                             c.windowWidth, c.windowHeight, pixels);
    if (shown) frames.present();
    bool wanted = shared.asItIs || (render && c.whole);
    bool ok = checkWindow(display, window, c, name, shown ? "shown from its own memory" : nullptr, reference,
                          [&] { frames.repaint(window); }) &&
              shown == wanted;
    bool copied = segmentsMapped != mappedBefore;
    frames.release();
    XDestroyWindow(display, window);
    XSync(display, False);
    int left = segmentsLeft();
    ok = ok && !copied && left == 0;
    std::printf("%s%s%s\n", copied ? "; a segment was made to copy it into" : "",
                left ? "; a segment was left behind" : "",
                ok ? "" : (shown == wanted ? ": FAIL" : ": FAIL: expected the other path"));
    return ok;
}

// MIT-SHM failing once, on demand: the linker sends the program's calls of shmget, shmat and
// XShmAttach (the enlarger's included) to the __wrap_ functions below, which fail the next call
// of the armed one and count the segments mapped.
enum class Fault { Unarmed, NoSegment, NoMapping, ServerCannotAttach };
Fault armed = Fault::Unarmed;

bool take(Fault fault) {
    if (armed != fault) return false;
    armed = Fault::Unarmed;
    return true;
}

// Segments that this process made and that are still there.
int segmentsLeft() {
    std::ifstream table("/proc/sysvipc/shm");
    std::string line;
    std::getline(table, line);  // the heading
    int count = 0;
    while (std::getline(table, line)) {
        long key = 0, id = 0, perms = 0, creator = 0;
        unsigned long size = 0;
        std::istringstream fields(line);
        if (fields >> key >> id >> perms >> size >> creator && creator == long(getpid())) ++count;
    }
    return count;
}

struct FaultCase {
    Fault fault;
    const char* name;
    bool sharedAfter;  // the next frame size crosses through shared memory again
};

const FaultCase faultCases[] = {
    {Fault::NoSegment, "no segment to be had", true},
    {Fault::NoMapping, "the segment cannot be mapped", true},
    {Fault::ServerCannotAttach, "the server cannot attach the segment", false},
};

// A frame of 160 x 100 with the fault armed, then one of 80 x 50, each onto a window of 320 x 200.
bool runFault(Display* display, const FaultCase& f, unsigned& seed) {
    const Case first{160, 100, {0, 0, 160, 100}, 320, 200, true, false};
    const Case second{80, 50, {0, 0, 80, 50}, 320, 200, true, false};
    Visual* visual = nullptr;
    Window window = makeWindow(display, first, &visual);
    X11Enlarger enlarger;
    std::string text;
    bool ok = true;
    int mappedBefore = 0;
    for (const Case* c : {&first, &second}) {
        TestLayer frame(c->frameWidth, c->frameHeight), reference(c->windowWidth, c->windowHeight);
        fillRandom(frame, seed);
        stretch(frame, *c, reference);
        paintMarker(display, window, *c);
        if (c == &first) armed = f.fault;
        mappedBefore = segmentsMapped;
        bool enlarged = enlarge(display, enlarger, window, visual, *c, frame);
        std::string where;
        long wrong = differences(display, window, *c, reference.pixels(), &where);
        char line[160];
        std::snprintf(line, sizeof line, "%s%dx%d %s, %ld pixels differ%s%s", c == &first ? "" : "; then ",
                      c->frameWidth, c->frameHeight, enlarged ? "enlarged by the server" : "declined", wrong,
                      where.empty() ? "" : ", ", where.c_str());
        text += line;
        ok = ok && enlarged && wrong == 0;
    }
    bool sharedAgain = segmentsMapped > mappedBefore;
    bool faultHit = armed == Fault::Unarmed;
    armed = Fault::Unarmed;
    enlarger.release();
    XDestroyWindow(display, window);
    XSync(display, False);
    int left = segmentsLeft();
    ok = ok && faultHit && sharedAgain == f.sharedAfter && left == 0;
    std::printf("%s: %s; %s; %d segments left%s%s\n", f.name, text.c_str(),
                sharedAgain ? "shared memory again" : "no shared memory since", left,
                faultHit ? "" : "; the fault was never hit", ok ? "" : ": FAIL");
    return ok;
}

// The same faults where a DIB section asks for shared memory: it gets none and lives in ordinary
// memory; after a failure of this process the next one gets a segment, after a refusal by the
// server none is asked for again.
bool runSharedFault(Display* display, const FaultCase& f) {
    X11Enlarger enlarger;
    X11SharedFrames frames(enlarger);
    armed = f.fault;
    void* first = frames.allocate(display, 160, 100);
    bool faultHit = armed == Fault::Unarmed;
    armed = Fault::Unarmed;
    int mappedBefore = segmentsMapped;
    void* second = frames.allocate(display, 160, 100);
    bool sharedAgain = second && segmentsMapped > mappedBefore;
    frames.release();
    int left = segmentsLeft();
    bool ok = !first && faultHit && sharedAgain == f.sharedAfter && left == 0;
    std::printf("%s, for a frame in shared memory: %s; %s; %d segments left%s%s\n", f.name,
                first ? "shared memory all the same" : "none", sharedAgain ? "shared memory again" : "none since", left,
                faultHit ? "" : "; the fault was never hit", ok ? "" : ": FAIL");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "render") != 0 && std::strcmp(argv[1], "cpu") != 0)) {
        std::fprintf(stderr, "usage: x-enlarge-check render|cpu\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x-enlarge-check: cannot open the display\n");
        return 2;
    }
    bool render = std::strcmp(argv[1], "render") == 0;
    unsigned seed = 1;
    bool ok = true;
    for (const Case& c : cases) ok = run(display, c, render, seed) && ok;
    for (bool pixmaps : {true, false}) {
        pixmapsOffered = pixmaps;
        for (const SharedCase& c : sharedCases) ok = runShared(display, c, render, seed) && ok;
    }
    pixmapsOffered = true;
    if (render)
        for (const FaultCase& f : faultCases) {
            ok = runFault(display, f, seed) && ok;
            ok = runSharedFault(display, f) && ok;
        }
    XCloseDisplay(display);
    return ok ? 0 : 1;
}

extern "C" {
int __real_shmget(key_t key, size_t size, int flags);
void* __real_shmat(int id, const void* address, int flags);
Bool __real_XShmAttach(Display* display, XShmSegmentInfo* info);
Bool __real_XShmQueryVersion(Display* display, int* major, int* minor, Bool* pixmaps);

int __wrap_shmget(key_t key, size_t size, int flags) {
    if (take(Fault::NoSegment)) {
        errno = ENOSPC;
        return -1;
    }
    return __real_shmget(key, size, flags);
}

void* __wrap_shmat(int id, const void* address, int flags) {
    if (take(Fault::NoMapping)) {
        errno = ENOMEM;
        return reinterpret_cast<void*>(-1);
    }
    void* memory = __real_shmat(id, address, flags);
    if (memory != reinterpret_cast<void*>(-1)) ++segmentsMapped;
    return memory;
}

// A server on another machine cannot reach the segment it is named: this one is named none.
Bool __wrap_XShmAttach(Display* display, XShmSegmentInfo* info) {
    if (!take(Fault::ServerCannotAttach)) return __real_XShmAttach(display, info);
    XShmSegmentInfo unreachable = *info;
    unreachable.shmid = -1;
    return __real_XShmAttach(display, &unreachable);
}

Bool __wrap_XShmQueryVersion(Display* display, int* major, int* minor, Bool* pixmaps) {
    Bool answered = __real_XShmQueryVersion(display, major, minor, pixmaps);
    if (!pixmapsOffered) *pixmaps = False;
    return answered;
}
}
