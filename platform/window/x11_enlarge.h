#pragma once
// The X server enlarges a frame onto a window through the RENDER extension: the frame crosses to
// the server at its own size (through MIT-SHM where the server offers it) into a pixmap, and a
// composite with a scaling transform and nearest sampling fills the window. Both Xlib window
// back-ends use it: the screensaver's own and SDL's when its video driver is x11.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>

#include <cstdint>

#include "platform/gdi/surface.h"

class X11Enlarger {
public:
    X11Enlarger() = default;
    X11Enlarger(const X11Enlarger&) = delete;
    X11Enlarger& operator=(const X11Enlarger&) = delete;

    // Puts the rectangle `from` of `frame` on the whole `window` (`width` × `height`, of that
    // visual), each pixel enlarged to a block of whole factors across and down: the same pixels
    // as the CPU's resampling at pixel centres. Waits until the server is done with the frame's
    // copy. False, with nothing drawn, when the server lacks RENDER, the window's size is not a
    // whole multiple of `from` (or a factor so large that the transform's 16.16 steps could miss
    // a pixel), or the server refuses the pixmap: the caller enlarges on the CPU.
    bool present(Display* display, Window window, Visual* visual, int32_t width, int32_t height, const Surface& frame,
                 PixelRect from);

    // Composites the last frame that present put on `window` again, as an Expose asks; false
    // when present put none there.
    bool repaint(Window window);

    // The window was destroyed, and its picture with it: forgotten without a request.
    void forgetWindow();

    // Frees what the server holds for the frame and the window; the display must still be open.
    void release();

private:
    bool ready(Display* display);
    bool makeWindowPicture(Window window, Visual* visual);
    bool makeFramePixmap(int32_t width, int32_t height);
    void makeImage(int32_t width, int32_t height);
    void freeWindowPicture();
    void freeFramePixmap();

    Display* display_ = nullptr;
    bool checked_ = false;  // whether display_ has RENDER and 32-bit pixels of depth 24 was asked
    bool usable_ = false;
    bool sharedUsable_ = false;
    XRenderPictFormat* frameFormat_ = nullptr;
    // The window's picture.
    Window window_ = 0;
    Visual* visual_ = nullptr;
    Picture windowPicture_ = 0;
    int32_t windowWidth_ = 0, windowHeight_ = 0;
    // The frame's pixmap at its own size, its picture, and the image it is put from.
    Pixmap pixmap_ = 0;
    Picture framePicture_ = 0;
    GC gc_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    bool shared_ = false;
    int32_t frameWidth_ = 0, frameHeight_ = 0;
    XFixed xStep_ = 0, yStep_ = 0;  // the frame picture's transform
};
