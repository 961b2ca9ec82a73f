#include "platform/window/x11_enlarge.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>

namespace {

// Errors of requests that may fail for reasons outside the program (a server that cannot map
// our shared memory, a pixmap too large for it) are taken here instead of by the back-end's
// handler, which for SDL ends the process.
int trappedError = 0;

int trapError(Display*, XErrorEvent* error) {
    trappedError = error->error_code;
    return 0;
}

class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : display_(display) {
        XSync(display_, False);  // earlier requests' errors still go to the back-end's handler
        trappedError = 0;
        previous_ = XSetErrorHandler(trapError);
    }
    ~ErrorTrap() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    // True when no request since the trap was set has failed.
    bool passed() {
        XSync(display_, False);
        return trappedError == 0;
    }

private:
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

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
    if (checked_) return usable_;
    checked_ = true;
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
    usable_ = direct && ImageByteOrder(display_) == LSBFirst && frameFormat_;
    int shmMajor = 0, shmMinor = 0;
    Bool pixmaps = False;
    sharedUsable_ = usable_ && XShmQueryVersion(display_, &shmMajor, &shmMinor, &pixmaps);
    sharedPixmaps_ = sharedUsable_ && pixmaps && XShmPixmapFormat(display_) == ZPixmap;
    return usable_;
}

bool X11Enlarger::lock(Display* display, Window window, Visual* visual, int32_t width, int32_t height,
                       int32_t frameWidth, int32_t frameHeight, Surface* pixels) {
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
    if (frameWidth != frameWidth_ || frameHeight != frameHeight_) {
        freeFramePixmap();
        if (!makeFramePixmap(frameWidth, frameHeight)) return false;
    }
    if (xStep != xStep_ || yStep != yStep_) {
        XTransform transform{{{xStep, 0, 0}, {0, yStep, 0}, {0, 0, XDoubleToFixed(1)}}};
        XRenderSetPictureTransform(display_, framePicture_, &transform);
        xStep_ = xStep;
        yStep_ = yStep;
    }
    windowWidth_ = width;
    windowHeight_ = height;
    *pixels = Surface{reinterpret_cast<uint32_t*>(pixels_), frameWidth, frameHeight, ptrdiff_t(pitch_ / 4)};
    return true;
}

void X11Enlarger::present() {
    if (!framePicture_ || !windowPicture_) return;
    if (image_ && attached_)
        XShmPutImage(display_, pixmap_, gc_, image_, 0, 0, 0, 0, unsigned(frameWidth_), unsigned(frameHeight_), False);
    else if (image_)
        XPutImage(display_, pixmap_, gc_, image_, 0, 0, 0, 0, unsigned(frameWidth_), unsigned(frameHeight_));
    // Src leaves an alpha channel of the window's opaque: the frame's format has none.
    XRenderComposite(display_, PictOpSrc, framePicture_, None, windowPicture_, 0, 0, 0, 0, 0, 0,
                     unsigned(windowWidth_), unsigned(windowHeight_));
    // The frame's copy is written again at the next frame: the server must be done with it first.
    XSync(display_, False);
}

bool X11Enlarger::repaint(Window window) {
    if (!windowPicture_ || !framePicture_ || window != window_ || !windowWidth_) return false;
    XRenderComposite(display_, PictOpSrc, framePicture_, None, windowPicture_, 0, 0, 0, 0, 0, 0,
                     unsigned(windowWidth_), unsigned(windowHeight_));
    XSync(display_, False);  // as in present: a shared pixmap is written at the next frame
    return true;
}

bool X11Enlarger::makeWindowPicture(Window window, Visual* visual) {
    XRenderPictFormat* format = XRenderFindVisualFormat(display_, visual);
    if (!format) return false;
    ErrorTrap trap(display_);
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

bool X11Enlarger::makeFramePixmap(int32_t width, int32_t height) {
    // Where the server makes pixmaps of shared memory, the frame is copied straight into one.
    bool sharedPixmap = sharedPixmaps_ && attachSegment(size_t(width) * 4 * size_t(height));
    bool made = false;
    {
        ErrorTrap trap(display_);
        if (sharedPixmap)
            pixmap_ = XShmCreatePixmap(display_, window_, segment_.shmaddr, &segment_, unsigned(width),
                                       unsigned(height), 24);
        else
            pixmap_ = XCreatePixmap(display_, window_, unsigned(width), unsigned(height), 24);
        gc_ = XCreateGC(display_, pixmap_, 0, nullptr);
        framePicture_ = XRenderCreatePicture(display_, pixmap_, frameFormat_, 0, nullptr);
        XRenderSetPictureFilter(display_, framePicture_, const_cast<char*>(FilterNearest), nullptr, 0);
        made = trap.passed();
    }
    if (!made) {
        // A server that refuses these will refuse them again: the CPU enlarges from here on.
        usable_ = false;
        freeFramePixmap();
        return false;
    }
    if (sharedPixmap) {
        pixels_ = segment_.shmaddr;
        pitch_ = size_t(width) * 4;
    } else {
        makeImage(width, height);
        if (!image_) {
            freeFramePixmap();
            return false;
        }
        pixels_ = image_->data;
        pitch_ = size_t(image_->bytes_per_line);
    }
    frameWidth_ = width;
    frameHeight_ = height;
    xStep_ = yStep_ = 0;
    return true;
}

// A shared-memory segment of that size, attached by the server; false when it cannot attach it
// (a server on another machine), and MIT-SHM is not tried again.
bool X11Enlarger::attachSegment(size_t bytes) {
    segment_ = XShmSegmentInfo{};
    segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment_.shmid < 0) return false;
    segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    segment_.readOnly = False;
    if (segment_.shmaddr != reinterpret_cast<char*>(-1)) {
        ErrorTrap trap(display_);
        attached_ = XShmAttach(display_, &segment_) && trap.passed();
    }
    // Removed once both sides have detached, even if this process is killed.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!attached_) {
        if (segment_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment_.shmaddr);
        segment_ = XShmSegmentInfo{};
        sharedUsable_ = sharedPixmaps_ = false;
    }
    return attached_;
}

// The image the frame is copied into and put from: in shared memory where the server can attach
// it, else in our own memory, sent through the connection.
void X11Enlarger::makeImage(int32_t width, int32_t height) {
    if (sharedUsable_) {
        image_ = XShmCreateImage(display_, nullptr, 24, ZPixmap, nullptr, &segment_, unsigned(width), unsigned(height));
        if (image_ && attachSegment(size_t(image_->bytes_per_line) * size_t(height))) {
            image_->data = segment_.shmaddr;
            return;
        }
        if (image_) XDestroyImage(image_);
        image_ = nullptr;
    }
    image_ = XCreateImage(display_, nullptr, 24, ZPixmap, 0, nullptr, unsigned(width), unsigned(height), 32, 0);
    if (!image_) return;
    image_->data = static_cast<char*>(std::calloc(size_t(image_->bytes_per_line) * size_t(height), 1));
    if (!image_->data) {
        XDestroyImage(image_);
        image_ = nullptr;
    }
}

void X11Enlarger::freeWindowPicture() {
    if (windowPicture_) {
        // The window may have been destroyed, its picture with it.
        ErrorTrap trap(display_);
        XRenderFreePicture(display_, windowPicture_);
    }
    forgetWindow();
}

void X11Enlarger::freeFramePixmap() {
    if (!display_) return;
    // A pixmap or picture that the server refused is not there to free.
    ErrorTrap trap(display_);
    if (framePicture_) XRenderFreePicture(display_, framePicture_);
    if (gc_) XFreeGC(display_, gc_);
    if (pixmap_) XFreePixmap(display_, pixmap_);
    if (image_) {
        if (attached_) image_->data = nullptr;  // the segment's, freed below
        XDestroyImage(image_);
    }
    if (attached_) {
        XShmDetach(display_, &segment_);
        XSync(display_, False);  // detached before the memory goes
        shmdt(segment_.shmaddr);
    }
    framePicture_ = 0;
    gc_ = nullptr;
    pixmap_ = 0;
    image_ = nullptr;
    segment_ = XShmSegmentInfo{};
    attached_ = false;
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
