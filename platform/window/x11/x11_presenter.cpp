#include "platform/window/x11/x11_presenter.h"

#include "platform/window/window.h"
#include "platform/window/window_pixels.h"
#include "platform/window/x11/x11_enlarge.h"
#include "platform/window/x11/x11_shared_frames.h"

namespace {

// The ways a frame goes to the window.
enum class Way : uint8_t {
    Nothing,
    ClientArea,   // the back-end's own pixels
    SharedFrame,  // from the frame's own memory, as it is or enlarged by the server
    Enlarged,     // copied at its own size, enlarged by the server
};

// The process's one display and window have one presenter.
struct Presenter {
    X11Enlarger enlarger;
    X11SharedFrames frames{enlarger};
    Way readied = Way::Nothing;  // by lockDisplayFrame, for unlockDisplayFrame
    Way shown = Way::ClientArea;
};

Presenter& presenter() {
    static Presenter instance;
    return instance;
}

}  // namespace

void* x11AllocateDisplayPixels(int32_t width, int32_t height) {
    X11Target x;
    return x11TargetOf(windowNativeHandle(), &x) ? presenter().frames.allocate(x.display, width, height) : nullptr;
}

void x11FreeDisplayPixels(void* pixels) { presenter().frames.free(pixels); }

bool x11LockDisplayFrame(HWND window, const Surface& frame, DisplayFrame* into) {
    Presenter& p = presenter();
    p.readied = Way::Nothing;
    X11Target x;
    if (!x11TargetOf(window, &x)) return false;
    if (p.frames.lock(x.display, x.window, x.visual, x.depth, x.width, x.height, frame)) {
        p.readied = Way::SharedFrame;
        *into = DisplayFrame{frame};
        return true;
    }
    // A frame of the window's size goes as quickly through the back-end's own pixels.
    Surface pixels;
    if ((frame.width == x.width && frame.height == x.height) ||
        !p.enlarger.lock(x.display, x.window, x.visual, x.width, x.height, frame.width, frame.height, &pixels))
        return false;
    p.readied = Way::Enlarged;
    *into = DisplayFrame{pixels};
    return true;
}

void x11UnlockDisplayFrame(HWND) {
    Presenter& p = presenter();
    if (p.readied == Way::SharedFrame) p.frames.present();
    else if (p.readied == Way::Enlarged) p.enlarger.present();
    else return;
    p.shown = p.readied;
    p.readied = Way::Nothing;
}

void x11ClientAreaShown() { presenter().shown = Way::ClientArea; }

bool x11RepaintFrame(Window window) {
    Presenter& p = presenter();
    if (p.shown == Way::SharedFrame) return p.frames.repaint(window);
    if (p.shown == Way::Enlarged) return p.enlarger.repaint(window);
    return false;
}

void x11ForgetWindow() { presenter().enlarger.forgetWindow(); }

void x11ReleaseFrames() {
    Presenter& p = presenter();
    p.frames.release();
    p.enlarger.release();
}
