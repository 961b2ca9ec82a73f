#pragma once
// The X server enlarges a frame onto a window through the RENDER extension: the frame crosses to
// the server at its own size into a pixmap (one in shared memory where the server offers MIT-SHM
// pixmaps, else put through a shared image or the connection), or it lies already in a segment
// that the server reads (a DIB section's, x11_shared_frames.h), and a composite with a scaling
// transform and nearest sampling fills the window. The X11 presenter (x11_presenter.h) holds the
// process's one.
#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <cstdint>

#include "platform/gdi/surface.h"
#include "platform/window/x11/x11_shared_memory.h"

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

    // The same for a frame that is drawn already, in the segment of `frame`, which the server has
    // attached: the server reads it there (a pixmap over the segment where it offers those, else
    // a put from it), so nothing is copied. False, as lock.
    bool lockShared(Display* display, Window window, Visual* visual, int32_t width, int32_t height, X11Image& frame);

    // The segment of `frame` goes away: what the server holds over it goes first.
    void releaseShared(const X11Image& frame);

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
    // How frames reach the server, as far as known: each failure moves it down for good.
    enum class State : uint8_t {
        Unasked,        // the display not asked yet
        Declined,       // no RENDER, no 32-bit pixels of depth 24, or a pixmap refused: the CPU enlarges
        Connection,     // the frame is put into its pixmap through the connection
        SharedImages,   // put from an image in shared memory
        SharedPixmaps,  // drawn straight into a pixmap whose memory is shared
    };

    bool ready(Display* display);
    bool readyFrame(Display* display, Window window, Visual* visual, int32_t width, int32_t height, int32_t frameWidth,
                    int32_t frameHeight, X11Image* shared);
    bool makeWindowPicture(Window window, Visual* visual);
    bool makeFramePixmap(int32_t width, int32_t height, X11Image* shared);
    void lowerOnRefusal(X11Attach attach);
    void freeWindowPicture();
    void freeFramePixmap();

    Display* display_ = nullptr;
    State state_ = State::Unasked;
    XRenderPictFormat* frameFormat_ = nullptr;
    // The window's picture.
    Window window_ = 0;
    Visual* visual_ = nullptr;
    Picture windowPicture_ = 0;
    int32_t windowWidth_ = 0, windowHeight_ = 0;
    // The frame's pixmap at its own size and its picture. The pixmap's memory is the segment of
    // `shared_` (a frame drawn in shared memory) or `segment_` (one the frame is copied into), when
    // the server makes such pixmaps; else the frame is put into it from `put_`: `shared_` or
    // `image_`.
    Pixmap pixmap_ = 0;
    Picture framePicture_ = 0;
    GC gc_ = nullptr;
    X11Image* shared_ = nullptr;
    X11Segment segment_;
    X11Image image_;
    const X11Image* put_ = nullptr;
    char* pixels_ = nullptr;  // where the frame is copied to, rows `pitch_` bytes apart; null for `shared_`
    size_t pitch_ = 0;
    int32_t frameWidth_ = 0, frameHeight_ = 0;
    XFixed xStep_ = 0, yStep_ = 0;  // the frame picture's transform
};
