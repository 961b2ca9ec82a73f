#pragma once
// The present onto an X window, shared by the two back-ends that draw on an X server: SDL's on its
// x11 video driver (platform/window/sdl/window_sdl.cpp) and the screensaver's on Xlib
// (window_x11.cpp). It gives both, for their tables (platform/window/window_backend.h), the display's
// ways of platform/window/window_pixels.h: DIB sections in shared memory that the server reads where they lie (x11_shared_frames.h), and frames
// handed to the server at their own size and enlarged by it (x11_enlarge.h). It keeps which way
// the last frame went, so that an Expose shows that frame again the same way. Each back-end gives
// it only its X target (x11TargetOf) and draws its client area's pixels (lockWindowPixels) itself.
#include <X11/Xlib.h>

#include <cstdint>

#include "platform/window/window_pixels.h"

// An X window as it is now, and what its pixels are.
struct X11Target {
    Display* display = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    int32_t width = 0, height = 0;
};

// Defined by each X back-end: the X window of `window`, its open window; false when `window` is not
// open, is gone, or is not on an X server.
bool x11TargetOf(HWND window, X11Target* target);

// The display's ways of window_pixels.h on an X server, for the back-ends' tables.
void* x11AllocateDisplayPixels(int32_t width, int32_t height);
void x11FreeDisplayPixels(void* pixels);
bool x11LockDisplayFrame(HWND window, const Surface& frame, DisplayFrame* into);
void x11UnlockDisplayFrame(HWND window);

// The back-end put its own client area's pixels on the window (unlockWindowPixels): a repaint is
// then its own.
void x11ClientAreaShown();

// Shows the last frame on `window` again, as an Expose asks, when it went to the server through
// here; false when the back-end's client area was shown last, which the back-end shows again.
bool x11RepaintFrame(Window window);

// The window was destroyed, and what the server held for it with it: forgotten without a request.
void x11ForgetWindow();

// Frees what the server holds for the frames; the display must still be open.
void x11ReleaseFrames();
