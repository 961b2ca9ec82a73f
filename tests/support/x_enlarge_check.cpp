// Checks the X server's enlarging of a frame (platform/window/x11_enlarge.h) against the CPU's,
// pixel for pixel, on the display in DISPLAY: for each case a random frame is enlarged onto a
// window of ours, read back with XGetImage and compared with StretchBlt's resampling between
// memory device contexts. Then the window is painted over and the enlarger's repaint must bring
// the frame back.
//
//   x-enlarge-check render   the server has RENDER: whole factors go through it, exactly; the
//                            rest is declined with the window untouched
//   x-enlarge-check cpu      the server lacks RENDER: every case is declined, nothing drawn
//
// One line per case; status 1 when any case fails, 2 on bad usage or no display.
// The layers' header comes before Xlib's, whose macro Status would rename GDI+'s type.
#include "tests/support/test_layer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/window/x11_enlarge.h"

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
    {160, 100, {0, 0, 160, 100}, 320, 200, true, false},         // doubled
    {160, 100, {0, 0, 160, 100}, 640, 400, true, false},         // four times
    {107, 61, {0, 0, 107, 61}, 321, 183, true, false},           // three times, odd sizes
    {107, 61, {0, 0, 107, 61}, 214, 183, true, false},           // twice across, three times down
    {683, 384, {0, 0, 683, 384}, 1366, 768, true, false},        // a 1366 x 768 screen in full screen
    {120, 70, {7, 5, 107, 65}, 200, 120, true, false},           // a rectangle inside the frame
    {107, 61, {0, 0, 107, 61}, 321, 183, true, true},            // onto an alpha channel, opaque
    {682, 383, {0, 0, 682, 383}, 1365, 767, false, false},       // not a whole factor
    {455, 256, {0, 0, 455, 256}, 1366, 768, false, false},       // -scale 3 on 1366 x 768
    {1, 1, {0, 0, 1, 1}, 1366, 768, false, false},               // 16.16 steps of 1/1366 drift a pixel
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
    XImage* image = XGetImage(display, window, 0, 0, unsigned(c.windowWidth), unsigned(c.windowHeight), AllPlanes,
                              ZPixmap);
    if (!image) {
        *first = "XGetImage failed";
        return long(c.windowWidth) * c.windowHeight;
    }
    long count = 0;
    for (int y = 0; y < c.windowHeight; ++y)
        for (int x = 0; x < c.windowWidth; ++x) {
            unsigned long have = XGetPixel(image, x, y);
            unsigned long want = expected ? expected[size_t(y) * size_t(c.windowWidth) + size_t(x)] & 0xFFFFFFu : marker;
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

bool run(Display* display, const Case& c, bool render, unsigned& seed) {
    char name[64];
    std::snprintf(name, sizeof name, "%dx%d -> %dx%d%s", c.from.right - c.from.left, c.from.bottom - c.from.top,
                  c.windowWidth, c.windowHeight, c.alpha ? " (alpha)" : "");
    TestLayer frame(c.frameWidth, c.frameHeight), reference(c.windowWidth, c.windowHeight);
    // Every byte random, the fourth too: the window's alpha must not come from it.
    for (int i = 0; i < c.frameWidth * c.frameHeight; ++i) {
        seed = seed * 1664525u + 1013904223u;
        frame.pixels()[i] = seed;
    }
    StretchBlt(reference.dc, 0, 0, c.windowWidth, c.windowHeight, frame.dc, c.from.left, c.from.top,
               c.from.right - c.from.left, c.from.bottom - c.from.top, SRCCOPY);

    Visual* visual = nullptr;
    Window window = makeWindow(display, c, &visual);
    if (!window) {
        std::printf("%s: FAIL: the server has no 32-bit TrueColor visual\n", name);
        return false;
    }
    paintMarker(display, window, c);
    X11Enlarger enlarger;
    // The frame's rectangle drawn into what the enlarger hands out, as StretchBlt draws it there.
    Surface shown;
    int32_t width = c.from.right - c.from.left, height = c.from.bottom - c.from.top;
    bool enlarged = enlarger.lock(display, window, visual, c.windowWidth, c.windowHeight, width, height, &shown);
    if (enlarged) {
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(shown.row(y), &frame.at(c.from.left, c.from.top + y), size_t(width) * 4);
        enlarger.present();
    }
    bool wanted = render && c.whole;
    std::string first;
    bool ok = enlarged == wanted;
    long wrong = differences(display, window, c, enlarged ? reference.pixels() : nullptr, &first);
    ok = ok && wrong == 0;
    std::printf("%s: %s, %ld pixels differ%s%s", name, enlarged ? "enlarged by the server" : "declined", wrong,
                first.empty() ? "" : ", ", first.c_str());
    if (enlarged) {
        paintMarker(display, window, c);
        enlarger.repaint(window);
        first.clear();
        long stale = differences(display, window, c, reference.pixels(), &first);
        ok = ok && stale == 0;
        std::printf("; after repaint %ld%s%s", stale, first.empty() ? "" : ", ", first.c_str());
    }
    std::printf("%s\n", ok ? "" : (enlarged == wanted ? ": FAIL" : ": FAIL: expected the other path"));
    enlarger.release();
    XDestroyWindow(display, window);
    XSync(display, False);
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
    XCloseDisplay(display);
    return ok ? 0 : 1;
}
