#include "platform/window/x11/x11_shared_frames.h"

#include <X11/Xutil.h>

#include <initializer_list>

#include "platform/window/x11/x11_enlarge.h"

void* X11SharedFrames::allocate(Display* display, int32_t width, int32_t height) {
    if (display_ && display != display_) return nullptr;
    display_ = display;
    if (offer_ == Offer::Unasked)
        offer_ = sharedMemoryOf(display) != X11SharedMemory::Absent && ImageByteOrder(display) == LSBFirst
                     ? Offer::Segments
                     : Offer::NoSegments;
    if (offer_ != Offer::Segments) return nullptr;
    for (X11Image& frame : frames_) {
        if (frame.image) continue;
        if (makeSharedImage(display, nullptr, 24, width, height, &frame) == X11Attach::Refused)
            offer_ = Offer::NoSegments;
        if (!frame.image) return nullptr;
        // The server's pixels of depth 24 must be 32 bits, as a DIB section's are.
        if (frame.image->bits_per_pixel != 32 || frame.image->bytes_per_line != width * 4) {
            freeImage(display, &frame);
            offer_ = Offer::NoSegments;
            return nullptr;
        }
        return frame.image->data;  // a new segment is all zero
    }
    return nullptr;
}

void X11SharedFrames::free(void* pixels) {
    X11Image* frame = frameAt(pixels);
    if (!frame) return;
    for (Shown* shown : {&next_, &last_})
        if (shown->frame == frame) *shown = Shown{};
    enlarger_.releaseShared(*frame);
    freeImage(display_, frame);
}

X11Image* X11SharedFrames::frameAt(const void* pixels) {
    if (!pixels) return nullptr;
    for (X11Image& frame : frames_)
        if (frame.image && frame.image->data == pixels) return &frame;
    return nullptr;
}

bool X11SharedFrames::lock(Display* display, Window window, Visual* visual, int depth, int32_t width, int32_t height,
                           const Surface& frame) {
    X11Image* image = display == display_ ? frameAt(frame.pixels) : nullptr;
    if (!image || frame.width != image->image->width || frame.height != image->image->height ||
        frame.stride != frame.width)
        return false;
    bool asItIs = frame.width == width && frame.height == height && depth == 24 && visual &&
                  visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
    if (!asItIs && !enlarger_.lockShared(display, window, visual, width, height, *image)) return false;
    if (asItIs && window != gcWindow_) {
        if (gc_) XFreeGC(display_, gc_);
        gc_ = XCreateGC(display_, window, 0, nullptr);
        gcWindow_ = window;
    }
    next_ = Shown{image, window, !asItIs};
    return true;
}

void X11SharedFrames::put(const Shown& shown) {
    if (shown.enlarged) {
        enlarger_.present();
    } else {
        putImage(display_, shown.window, gc_, *shown.frame);
        // The frame is drawn again at the next frame: the server must be done with it first.
        XSync(display_, False);
    }
}

void X11SharedFrames::present() {
    if (!next_.frame) return;
    put(next_);
    last_ = next_;
}

bool X11SharedFrames::repaint(Window window) {
    if (!last_.frame || last_.window != window) return false;
    if (last_.enlarged) return enlarger_.repaint(window);
    put(last_);
    return true;
}

void X11SharedFrames::release() {
    for (X11Image& frame : frames_) free(frame.image ? frame.image->data : nullptr);
    if (gc_) XFreeGC(display_, gc_);
    display_ = nullptr;
    offer_ = Offer::Unasked;
    gc_ = nullptr;
    gcWindow_ = 0;
}
