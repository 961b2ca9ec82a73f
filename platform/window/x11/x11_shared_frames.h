#pragma once
// DIB sections whose memory the X server reads where it lies: each in a segment of shared memory
// (MIT-SHM) that the server has attached, so that a frame drawn there goes to a window without a
// copy, put as it is (XShmPutImage) or enlarged by the server from a pixmap over the segment
// (x11_enlarge.h). The X11 presenter (x11_presenter.h) holds the process's one.
#include <X11/Xlib.h>

#include <cstdint>

#include "platform/gdi/surface.h"
#include "platform/window/x11/x11_shared_memory.h"

class X11Enlarger;

class X11SharedFrames {
public:
    // Frames that are not shown as they are go through `enlarger`.
    explicit X11SharedFrames(X11Enlarger& enlarger) : enlarger_(enlarger) {}
    X11SharedFrames(const X11SharedFrames&) = delete;
    X11SharedFrames& operator=(const X11SharedFrames&) = delete;

    // Memory of width × height 32-bit pixels, rows width × 4 bytes apart, all zero, in a segment
    // that the server of `display` has attached; null when the server offers no MIT-SHM, its
    // pixels are not ours as they are (32 bits of depth 24, blue in the low byte), it cannot attach
    // our memory (then never again), or no segment could be had.
    void* allocate(Display* display, int32_t width, int32_t height);

    // Frees memory from allocate, after what the server holds over it; nothing for other memory.
    void free(void* pixels);

    // Readies `frame`, memory from allocate as a whole, to be shown on the whole `window` (`width`
    // × `height`, of that visual and depth): put as it is where the sizes agree and the window
    // takes its pixels (depth 24, the same channels), else enlarged by the server by whole
    // factors. False, with nothing done, where neither can be: the caller copies the frame.
    bool lock(Display* display, Window window, Visual* visual, int depth, int32_t width, int32_t height,
              const Surface& frame);

    // Shows the frame that lock readied and waits until the server is done with it, since it is
    // drawn again at the next frame.
    void present();

    // Shows the last frame that present put on `window` again, from its memory as it is now, as an
    // Expose asks; false when present put none there, or its memory was freed since.
    bool repaint(Window window);

    // Frees every segment and what the server holds; the display must still be open.
    void release();

private:
    // A frame on its way to a window, or the last one shown.
    struct Shown {
        X11Image* frame = nullptr;
        Window window = 0;
        bool enlarged = false;
    };

    X11Image* frameAt(const void* pixels);
    void put(const Shown& shown);

    // What the display offers, asked at the first allocation.
    enum class Offer : uint8_t { Unasked, NoSegments, Segments };
    X11Enlarger& enlarger_;
    Display* display_ = nullptr;
    Offer offer_ = Offer::Unasked;
    // The DIB sections' memory: images in segments, at addresses that do not move, since the
    // server's requests and the enlarger name their records.
    static constexpr int maxFrames = 16;
    X11Image frames_[maxFrames];
    GC gc_ = nullptr;  // for puts onto gcWindow_
    Window gcWindow_ = 0;
    Shown next_, last_;
};
