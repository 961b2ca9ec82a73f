#include "platform/window/x11/x11_enlarge.h"

#include <cstdlib>

namespace {

// The 16.16 step of the transform for a whole factor, and whether nearest sampling with it picks
// for every destination pixel below `size` the source pixel that the CPU picks,
// floor((2d + 1) / (2 factor)). That point lies at least 1 / (2 factor) of a source pixel from
// the pixel's edge; the step's rounding drifts by |step · factor − 65536| / factor units of
// 1 / 65536 a pixel, and the server's rounding of the first point and of the edge adds 2 units.
bool exactStep(int32_t factor, int32_t size, XFixed* step) {
    *step = XFixed((65536 + factor / 2) / factor);
    int64_t drift = std::llabs(int64_t(*step) * factor - 65536);
    return (2 * int64_t(size) + 1) * drift + 4 * int64_t(factor) < 65536;
}

}  // namespace

bool X11Enlarger::ready(Display* display) {
    if (display_ && display != display_) return false;
    display_ = display;
    if (state_ != State::Unasked) return state_ != State::Declined;
    state_ = State::Declined;
    int event = 0, error = 0, major = 0, minor = 0;
    // Transforms and filters came with RENDER 0.6.
    if (!XRenderQueryExtension(display_, &event, &error) || !XRenderQueryVersion(display_, &major, &minor) ||
        (major == 0 && minor < 6))
        return false;
    // The frame's pixels go as they are: 32 bits of depth 24, blue in the low byte.
    bool direct = false;
    int count = 0;
    if (XPixmapFormatValues* formats = XListPixmapFormats(display_, &count)) {
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == 24 && formats[i].bits_per_pixel == 32) direct = true;
        XFree(formats);
    }
    frameFormat_ = XRenderFindStandardFormat(display_, PictStandardRGB24);
    if (!direct || ImageByteOrder(display_) != LSBFirst || !frameFormat_) return false;
    switch (sharedMemoryOf(display_)) {
    case X11SharedMemory::Absent: state_ = State::Connection; break;
    case X11SharedMemory::Images: state_ = State::SharedImages; break;
    case X11SharedMemory::Pixmaps: state_ = State::SharedPixmaps; break;
    }
    return true;
}

bool X11Enlarger::lock(Display* display, Window window, Visual* visual, int32_t width, int32_t height,
                       int32_t frameWidth, int32_t frameHeight, Surface* pixels) {
    if (!readyFrame(display, window, visual, width, height, frameWidth, frameHeight, nullptr)) return false;
    *pixels = Surface{reinterpret_cast<uint32_t*>(pixels_), frameWidth, frameHeight, ptrdiff_t(pitch_ / 4)};
    return true;
}

bool X11Enlarger::lockShared(Display* display, Window window, Visual* visual, int32_t width, int32_t height,
                             X11Image& frame) {
    return readyFrame(display, window, visual, width, height, frame.image->width, frame.image->height, &frame);
}

void X11Enlarger::releaseShared(const X11Image& frame) {
    if (shared_ == &frame) freeFramePixmap();
}

bool X11Enlarger::readyFrame(Display* display, Window window, Visual* visual, int32_t width, int32_t height,
                             int32_t frameWidth, int32_t frameHeight, X11Image* shared) {
    if (frameWidth <= 0 || frameHeight <= 0 || width < frameWidth || height < frameHeight || width % frameWidth ||
        height % frameHeight)
        return false;
    XFixed xStep = 0, yStep = 0;
    if (!exactStep(width / frameWidth, width, &xStep) || !exactStep(height / frameHeight, height, &yStep)) return false;
    if (!ready(display)) return false;
    if (window != window_ || visual != visual_) {
        freeWindowPicture();
        if (!makeWindowPicture(window, visual)) return false;
    }
    if (frameWidth != frameWidth_ || frameHeight != frameHeight_ || shared != shared_) {
        freeFramePixmap();
        if (!makeFramePixmap(frameWidth, frameHeight, shared)) return false;
    }
    if (xStep != xStep_ || yStep != yStep_) {
        XTransform transform{{{xStep, 0, 0}, {0, yStep, 0}, {0, 0, XDoubleToFixed(1)}}};
        XRenderSetPictureTransform(display_, framePicture_, &transform);
        xStep_ = xStep;
        yStep_ = yStep;
    }
    windowWidth_ = width;
    windowHeight_ = height;
    return true;
}

void X11Enlarger::present() {
    if (!framePicture_ || !windowPicture_) return;
    if (put_) putImage(display_, pixmap_, gc_, *put_);
    // Src leaves an alpha channel of the window's opaque: the frame's format has none.
    XRenderComposite(display_, PictOpSrc, framePicture_, None, windowPicture_, 0, 0, 0, 0, 0, 0, unsigned(windowWidth_),
                     unsigned(windowHeight_));
    // The frame's copy is written again at the next frame: the server must be done with it first.
    XSync(display_, False);
}

bool X11Enlarger::repaint(Window window) {
    if (!windowPicture_ || !framePicture_ || window != window_ || !windowWidth_) return false;
    XRenderComposite(display_, PictOpSrc, framePicture_, None, windowPicture_, 0, 0, 0, 0, 0, 0, unsigned(windowWidth_),
                     unsigned(windowHeight_));
    XSync(display_, False);  // as in present: a shared pixmap is written at the next frame
    return true;
}

bool X11Enlarger::makeWindowPicture(Window window, Visual* visual) {
    XRenderPictFormat* format = XRenderFindVisualFormat(display_, visual);
    if (!format) return false;
    X11ErrorTrap trap(display_);
    windowPicture_ = XRenderCreatePicture(display_, window, format, 0, nullptr);
    if (!trap.passed()) {
        windowPicture_ = 0;
        return false;
    }
    window_ = window;
    visual_ = visual;
    windowWidth_ = windowHeight_ = 0;
    return true;
}

bool X11Enlarger::makeFramePixmap(int32_t width, int32_t height, X11Image* shared) {
    // Where the server makes pixmaps of shared memory, the pixmap is the frame's own memory, or
    // one that the frame is copied straight into.
    X11Segment* over = nullptr;
    if (state_ == State::SharedPixmaps && shared) {
        over = &shared->segment;
    } else if (state_ == State::SharedPixmaps) {
        lowerOnRefusal(attachSegment(display_, size_t(width) * 4 * size_t(height), &segment_));
        if (segment_.memory()) over = &segment_;
    }
    bool made = false;
    {
        X11ErrorTrap trap(display_);
        if (over)
            pixmap_ =
                XShmCreatePixmap(display_, window_, over->memory(), &over->info, unsigned(width), unsigned(height), 24);
        else pixmap_ = XCreatePixmap(display_, window_, unsigned(width), unsigned(height), 24);
        gc_ = XCreateGC(display_, pixmap_, 0, nullptr);
        framePicture_ = XRenderCreatePicture(display_, pixmap_, frameFormat_, 0, nullptr);
        XRenderSetPictureFilter(display_, framePicture_, const_cast<char*>(FilterNearest), nullptr, 0);
        made = trap.passed();
    }
    if (!made) {
        // A server that refuses these will refuse them again: the CPU enlarges from here on.
        state_ = State::Declined;
        freeFramePixmap();
        return false;
    }
    if (shared) {
        shared_ = shared;
        put_ = over ? nullptr : shared;
    } else if (segment_.memory()) {
        pixels_ = segment_.memory();
        pitch_ = size_t(width) * 4;
    } else {
        // The image the frame is copied into and put from: in shared memory where the server can
        // attach it, else in our own, sent through the connection.
        lowerOnRefusal(makeImage(display_, nullptr, 24, width, height, state_ >= State::SharedImages, &image_));
        if (!image_.image) {
            freeFramePixmap();
            return false;
        }
        put_ = &image_;
        pixels_ = image_.image->data;
        pitch_ = size_t(image_.image->bytes_per_line);
    }
    frameWidth_ = width;
    frameHeight_ = height;
    xStep_ = yStep_ = 0;
    return true;
}

// A server that cannot attach our memory (it runs on another machine) is sent the frame through
// the connection from then on.
void X11Enlarger::lowerOnRefusal(X11Attach attach) {
    if (attach == X11Attach::Refused) state_ = State::Connection;
}

void X11Enlarger::freeWindowPicture() {
    if (windowPicture_) {
        // The window may have been destroyed, its picture with it.
        X11ErrorTrap trap(display_);
        XRenderFreePicture(display_, windowPicture_);
    }
    forgetWindow();
}

void X11Enlarger::freeFramePixmap() {
    if (!display_) return;
    // A pixmap or picture that the server refused is not there to free.
    X11ErrorTrap trap(display_);
    if (framePicture_) XRenderFreePicture(display_, framePicture_);
    if (gc_) XFreeGC(display_, gc_);
    if (pixmap_) XFreePixmap(display_, pixmap_);
    freeImage(display_, &image_);
    detachSegment(display_, &segment_);
    framePicture_ = 0;
    gc_ = nullptr;
    pixmap_ = 0;
    shared_ = nullptr;
    put_ = nullptr;
    pixels_ = nullptr;
    pitch_ = 0;
    frameWidth_ = frameHeight_ = 0;
}

void X11Enlarger::forgetWindow() {
    windowPicture_ = 0;
    window_ = 0;
    visual_ = nullptr;
    windowWidth_ = windowHeight_ = 0;
}

void X11Enlarger::release() {
    if (!display_) return;
    freeWindowPicture();
    freeFramePixmap();
}
