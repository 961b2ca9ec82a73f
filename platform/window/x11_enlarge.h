#pragma once
// The X server enlarges a frame onto a window through the RENDER extension: the frame crosses to
// the server at its own size into a pixmap (one in shared memory where the server offers MIT-SHM
// pixmaps, else put through a shared image or the connection), and a composite with a scaling
// transform and nearest sampling fills the window. Both Xlib window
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

    // Readies a frame of `frameWidth` × `frameHeight` pixels for the whole `window` (`width` ×
    // `height`, of that visual), each pixel to be enlarged to a block of whole factors across and
    // down: the same pixels as the CPU's resampling at pixel centres. `pixels` is where the frame
    // is to be drawn, memory that the server reads (shared) or that is put to it. False, with
    // nothing drawn, when the server lacks RENDER, the window's size is not a whole multiple of
    // the frame's (or a factor so large that the transform's 16.16 steps could miss a pixel), or
    // the server refuses the pixmap: the caller enlarges on the CPU.
    bool lock(Display* display, Window window, Visual* visual, int32_t width, int32_t height, int32_t frameWidth,
              int32_t frameHeight, Surface* pixels);

    // Puts the frame drawn since lock on the window, enlarged, and waits until the server is done
    // with it, since it is drawn again at the next frame.
    void present();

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
    bool attachSegment(size_t bytes);
    void makeImage(int32_t width, int32_t height);
    void freeWindowPicture();
    void freeFramePixmap();

    Display* display_ = nullptr;
    bool checked_ = false;  // whether display_ has RENDER and 32-bit pixels of depth 24 was asked
    bool usable_ = false;
    bool sharedUsable_ = false;   // MIT-SHM
    bool sharedPixmaps_ = false;  // and pixmaps in shared memory
    XRenderPictFormat* frameFormat_ = nullptr;
    // The window's picture.
    Window window_ = 0;
    Visual* visual_ = nullptr;
    Picture windowPicture_ = 0;
    int32_t windowWidth_ = 0, windowHeight_ = 0;
    // The frame's pixmap at its own size and its picture; the pixmap's memory is the shared
    // segment, or the frame is put into it from an image (in the segment, or our own memory).
    Pixmap pixmap_ = 0;
    Picture framePicture_ = 0;
    GC gc_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    bool attached_ = false;  // segment_ is attached by the server
    char* pixels_ = nullptr;  // where the frame is copied to, rows `pitch_` bytes apart
    size_t pitch_ = 0;
    int32_t frameWidth_ = 0, frameHeight_ = 0;
    XFixed xStep_ = 0, yStep_ = 0;  // the frame picture's transform
};
