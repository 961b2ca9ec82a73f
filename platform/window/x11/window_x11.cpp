// The window library on Xlib, for the screensaver: it draws into a window that another client
// owns (a screensaver daemon's, the root window, any window by its id) or into a resizable
// window of its own. The client area's pixels are an XImage, put on the window with
// XShmPutImage where the server offers shared memory and with XPutImage where it does not
// (x11_shared_memory.h). The display's other ways, a frame shown from its own memory or enlarged
// by the server, are the X11 presenter's (x11_presenter.h), which this back-end gives its window.
//
// It never grabs the keyboard or the pointer and never changes the pointer: in another client's
// window it asks only for structure and exposure events (size changes, destruction, parts to
// repaint), which any number of clients may ask for. In its own window a key or the close box
// ends the run. A window that disappears, SIGINT and SIGTERM put the close key into the keyboard
// buffer, so the run ends through its ordinary shutdown.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <vector>

#include "platform/window/window_backend.h"
#include "platform/window/window_common.h"
#include "platform/window/window_pixels.h"
#include "platform/window/x11/x11_presenter.h"
#include "platform/window/x11/x11_shared_memory.h"

namespace {

struct X11Window {
    Display* display = nullptr;
    Window window = 0;
    bool own = false;  // made by windowOpen, not attached
    bool open = false;
    bool gone = false;  // the window was destroyed, or the server refused it as unknown
    Visual* visual = nullptr;
    int depth = 0;
    int32_t width = 0, height = 0;  // the client area's size as last reported by the server
    GC gc = nullptr;
    Atom deleteWindow = 0;
    // What MIT-SHM offers, asked when the window opens; Absent for good once the server could not
    // attach a segment.
    X11SharedMemory sharedMemory = X11SharedMemory::Absent;
    // The client area's pixels: an image of imageWidth × imageHeight, `direct` when its pixel
    // format is 32-bit XRGB, else drawn in `staging` and converted pixel by pixel at the put.
    X11Image image;
    bool direct = false;
    int32_t imageWidth = 0, imageHeight = 0;
    std::vector<uint32_t> staging;
};

X11Window& state() {
    static X11Window instance;
    return instance;
}

HWND handle() { return reinterpret_cast<HWND>(&state()); }

// The window was destroyed: whatever the server held on it went with it.
void markGone() {
    state().gone = true;
    x11ForgetWindow();
}

// Errors of requests outside a trap (x11_shared_memory.h): a BadWindow or BadDrawable on our
// window means that it is gone.
int onXError(Display*, XErrorEvent* error) {
    X11Window& s = state();
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) && error->resourceid == s.window)
        markGone();
    return 0;
}

bool connect() {
    X11Window& s = state();
    if (s.display) return true;
    // Until a window is open a termination signal ends the process at once: nothing is made yet.
    endOnTerminationSignals();
    s.display = XOpenDisplay(nullptr);
    if (!s.display) return false;
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(endOnDisplayLoss);
    return true;
}

// The image at the client area's current size, made anew when the size changed.
bool ensureImage() {
    X11Window& s = state();
    if (s.image.image && s.imageWidth == s.width && s.imageHeight == s.height) return true;
    freeImage(s.display, &s.image);
    s.imageWidth = s.imageHeight = 0;
    if (s.width <= 0 || s.height <= 0) return false;
    X11Attach shared = makeImage(s.display, s.visual, unsigned(s.depth), s.width, s.height,
                                 s.sharedMemory != X11SharedMemory::Absent, &s.image);
    if (shared == X11Attach::Refused) s.sharedMemory = X11SharedMemory::Absent;
    XImage* image = s.image.image;
    if (!image) return false;
    s.imageWidth = s.width;
    s.imageHeight = s.height;
    s.direct = image->bits_per_pixel == 32 && image->red_mask == 0x00FF0000u && image->green_mask == 0x0000FF00u &&
               image->blue_mask == 0x000000FFu && image->byte_order == LSBFirst && image->bytes_per_line % 4 == 0;
    if (!s.direct) s.staging.assign(size_t(s.width) * size_t(s.height), 0);
    return true;
}

// Takes the window's size, visual and depth from the server; false when it has no such window.
bool readAttributes() {
    X11Window& s = state();
    XWindowAttributes attributes{};
    X11ErrorTrap trap(s.display);
    if (!XGetWindowAttributes(s.display, s.window, &attributes) || !trap.passed()) return false;
    s.visual = attributes.visual;
    s.depth = attributes.depth;
    s.width = attributes.width;
    s.height = attributes.height;
    return true;
}

void finishOpening() {
    X11Window& s = state();
    s.gc = XCreateGC(s.display, s.window, 0, nullptr);
    s.sharedMemory = sharedMemoryOf(s.display);
    s.open = true;
    // From here a termination signal ends the run through the keyboard buffer, so that shutdown
    // releases everything.
    catchTerminationSignals();
}

WindowKey keyFor(XKeyEvent& event) {
    char text[8] = {};
    KeySym symbol = 0;
    int length = XLookupString(&event, text, sizeof text, &symbol, nullptr);
    if (length == 1) return characterKey(text[0]);
    return extendedKey(static_cast<char>(event.keycode & 0x7F));
}

void putFrame() {
    X11Window& s = state();
    putImage(s.display, s.window, s.gc, s.image);
    // The image is written again at the next frame: the server must be done with it first.
    XSync(s.display, False);
}

// Shows the last frame again where the window was uncovered.
void repaint() {
    X11Window& s = state();
    if (!s.gone && !x11RepaintFrame(s.window) && s.image.image) putFrame();
}

// Whether `window` is the open window, still there to draw on.
bool drawable(HWND window) {
    X11Window& s = state();
    return s.open && window == handle() && !s.gone;
}

// The server's events: sizes, destruction, parts to repaint, and in our own window keys and the
// close box. A window that is gone gives the close key.
void pumpX11Events() {
    X11Window& s = state();
    if (!s.open) return;
    while (XPending(s.display) > 0) {
        XEvent event;
        XNextEvent(s.display, &event);
        switch (event.type) {
        case ConfigureNotify:
            if (event.xconfigure.window == s.window) {
                s.width = event.xconfigure.width;
                s.height = event.xconfigure.height;
            }
            break;
        case DestroyNotify:
            if (event.xdestroywindow.window == s.window) markGone();
            break;
        case Expose:
            if (event.xexpose.window == s.window && event.xexpose.count == 0) repaint();
            break;
        case KeyPress:
            if (s.own) pushWindowKey(keyFor(event.xkey));
            break;
        case ClientMessage:
            if (s.own && Atom(event.xclient.data.l[0]) == s.deleteWindow)
                pushWindowKey(extendedKey(windowCloseKeyCode));
            break;
        default: break;
        }
    }
    if (s.gone) pushWindowKey(extendedKey(windowCloseKeyCode));
}

void x11DesktopSize(int32_t* width, int32_t* height) {
    bool known = connect();
    X11Window& s = state();
    if (width) *width = known ? DisplayWidth(s.display, DefaultScreen(s.display)) : 0;
    if (height) *height = known ? DisplayHeight(s.display, DefaultScreen(s.display)) : 0;
}

bool openOwnWindow(int32_t width, int32_t height, int32_t, int32_t, uint32_t, int32_t) {
    X11Window& s = state();
    if (s.open) return false;
    if (!connect()) endWithoutDisplay("cannot connect to the X server");
    endIfEmpty(width, height);
    int screen = DefaultScreen(s.display);
    s.visual = DefaultVisual(s.display, screen);
    s.depth = DefaultDepth(s.display, screen);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(s.display, screen);
    attributes.event_mask = StructureNotifyMask | ExposureMask | KeyPressMask;
    s.window = XCreateWindow(s.display, RootWindow(s.display, screen), 0, 0, unsigned(width), unsigned(height), 0,
                             s.depth, InputOutput, s.visual, CWBackPixel | CWEventMask, &attributes);
    s.own = true;
    s.width = width;
    s.height = height;
    s.deleteWindow = XInternAtom(s.display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(s.display, s.window, &s.deleteWindow, 1);
    XMapWindow(s.display, s.window);
    XSync(s.display, False);
    finishOpening();
    return true;
}

bool attachWindow(uint64_t id) {
    X11Window& s = state();
    if (s.open) return false;
    if (!connect()) endWithoutDisplay("cannot connect to the X server");
    s.window = id ? Window(id) : DefaultRootWindow(s.display);
    s.own = false;
    if (!readAttributes()) {
        s.window = 0;
        return false;
    }
    // Structure and exposure events only: sizes, destruction, parts to repaint. Input stays with
    // the window's owner.
    XWindowAttributes attributes{};
    XGetWindowAttributes(s.display, s.window, &attributes);
    XSelectInput(s.display, s.window, attributes.your_event_mask | StructureNotifyMask | ExposureMask);
    XSync(s.display, False);
    if (s.gone) {
        s.window = 0;
        return false;
    }
    finishOpening();
    return true;
}

void x11ClientSize(int32_t* width, int32_t* height) {
    X11Window& s = state();
    pumpX11Events();
    if (width) *width = s.open ? s.width : 0;
    if (height) *height = s.open ? s.height : 0;
}

void setOwnWindowTitle(const char* title) {
    X11Window& s = state();
    if (!s.open || !s.own) return;
    const char* text = title ? title : "";
    XStoreName(s.display, s.window, text);
    Atom utf8 = XInternAtom(s.display, "UTF8_STRING", False);
    XChangeProperty(s.display, s.window, XInternAtom(s.display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text), int(std::strlen(text)));
    XFlush(s.display);
}

HWND openHandle() { return state().open ? handle() : nullptr; }

void leavePointer(int32_t, int32_t, int32_t, int32_t) {
    // The pointer belongs to the user and to the window's owner: it is never moved, hidden or
    // confined here.
}

void endX11(int32_t status) {
    X11Window& s = state();
    if (s.display) {
        x11ReleaseFrames();
        freeImage(s.display, &s.image);
        if (s.gc) XFreeGC(s.display, s.gc);
        if (s.own && s.window) XDestroyWindow(s.display, s.window);
        else if (s.window && !s.gone) XSelectInput(s.display, s.window, NoEventMask);
        XCloseDisplay(s.display);
    }
    s = X11Window{};
    exitReportingObjects(status);
}

PixelRect x11ClientArea(HWND window) {
    X11Window& s = state();
    return drawable(window) ? PixelRect{0, 0, s.width, s.height} : PixelRect{};
}

bool lockImagePixels(HWND window, Surface* surface) {
    X11Window& s = state();
    if (!drawable(window) || !ensureImage()) return false;
    XImage* image = s.image.image;
    if (s.direct)
        *surface =
            Surface{reinterpret_cast<uint32_t*>(image->data), s.imageWidth, s.imageHeight, image->bytes_per_line / 4};
    else *surface = Surface{s.staging.data(), s.imageWidth, s.imageHeight, s.imageWidth};
    return true;
}

void putImagePixels(HWND window) {
    X11Window& s = state();
    XImage* image = s.image.image;
    if (!drawable(window) || !image) return;
    if (!s.direct) {
        for (int32_t y = 0; y < s.imageHeight; ++y)
            for (int32_t x = 0; x < s.imageWidth; ++x) {
                uint32_t p = s.staging[size_t(y) * size_t(s.imageWidth) + size_t(x)];
                XColor colour{};
                colour.red = uint16_t(((p >> 16) & 0xFF) * 0x101);
                colour.green = uint16_t(((p >> 8) & 0xFF) * 0x101);
                colour.blue = uint16_t((p & 0xFF) * 0x101);
                // A true-colour visual: each channel scaled into its mask.
                auto place = [](unsigned long value16, unsigned long mask) {
                    if (!mask) return 0ul;
                    int shift = 0, bits = 0;
                    while (!((mask >> shift) & 1)) ++shift;
                    while ((mask >> (shift + bits)) & 1) ++bits;
                    return ((value16 >> (16 - bits)) << shift) & mask;
                };
                XPutPixel(image, x, y,
                          place(colour.red, image->red_mask) | place(colour.green, image->green_mask) |
                              place(colour.blue, image->blue_mask));
            }
    } else if (s.depth == 32) {
        // A window with an alpha channel would show the frame's fourth byte as transparency.
        for (int32_t y = 0; y < s.imageHeight; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(image->data + size_t(y) * size_t(image->bytes_per_line));
            for (int32_t x = 0; x < s.imageWidth; ++x) row[x] |= 0xFF000000u;
        }
    }
    putFrame();
    x11ClientAreaShown();
}

}  // namespace

bool x11TargetOf(HWND window, X11Target* target) {
    X11Window& s = state();
    if (!drawable(window)) return false;
    *target = X11Target{s.display, s.window, s.visual, s.depth, s.width, s.height};
    return true;
}

const WindowBackend xWindowBackend{
    .name = "x11",
    .pumpEvents = pumpX11Events,
    .desktopSize = x11DesktopSize,
    .open = openOwnWindow,
    .setTitle = setOwnWindowTitle,
    .attach = attachWindow,
    .clientSize = x11ClientSize,
    .nativeHandle = openHandle,
    .setMousePointer = leavePointer,
    .end = endX11,
    .clientAreaOf = x11ClientArea,
    .lockWindowPixels = lockImagePixels,
    .unlockWindowPixels = putImagePixels,
    .allocateDisplayPixels = x11AllocateDisplayPixels,
    .freeDisplayPixels = x11FreeDisplayPixels,
    .lockDisplayFrame = x11LockDisplayFrame,
    .unlockDisplayFrame = x11UnlockDisplayFrame,
};
