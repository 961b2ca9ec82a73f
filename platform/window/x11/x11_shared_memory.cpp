#include "platform/window/x11/x11_shared_memory.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/window/window_common.h"

namespace {

int trappedError = 0;

int trapError(Display*, XErrorEvent* error) {
    trappedError = error->error_code;
    return 0;
}

// shmat's failure value.
char* const noMemory = reinterpret_cast<char*>(-1);

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);  // earlier requests' errors still go to the process's handler
    trappedError = 0;
    previous_ = XSetErrorHandler(trapError);
}

X11ErrorTrap::~X11ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
}

bool X11ErrorTrap::passed() {
    XSync(display_, False);
    return trappedError == 0;
}

int endOnDisplayLoss(Display*) {
    std::fprintf(stderr, "%s: the connection to the display was lost\n", programName());
    _exit(0);
}

X11SharedMemory sharedMemoryOf(Display* display) {
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (!XShmQueryVersion(display, &major, &minor, &pixmaps)) return X11SharedMemory::Absent;
    return pixmaps && XShmPixmapFormat(display) == ZPixmap ? X11SharedMemory::Pixmaps : X11SharedMemory::Images;
}

X11Attach attachSegment(Display* display, size_t bytes, X11Segment* segment) {
    *segment = X11Segment{};
    XShmSegmentInfo info{};
    info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (info.shmid < 0) return X11Attach::NotAttached;
    info.shmaddr = static_cast<char*>(shmat(info.shmid, nullptr, 0));
    info.readOnly = False;
    bool attached = false;
    if (info.shmaddr != noMemory) {
        X11ErrorTrap trap(display);
        attached = XShmAttach(display, &info) && trap.passed();
    }
    shmctl(info.shmid, IPC_RMID, nullptr);
    if (info.shmaddr == noMemory) return X11Attach::NotAttached;
    if (!attached) {
        shmdt(info.shmaddr);
        return X11Attach::Refused;
    }
    segment->info = info;
    segment->bytes = bytes;
    return X11Attach::Attached;
}

void detachSegment(Display* display, X11Segment* segment) {
    if (!segment->memory()) return;
    XShmDetach(display, &segment->info);
    XSync(display, False);  // the server has let go before the memory goes
    shmdt(segment->memory());
    *segment = X11Segment{};
}

X11Attach makeSharedImage(Display* display, Visual* visual, unsigned depth, int32_t width, int32_t height,
                          X11Image* image) {
    *image = X11Image{};
    // The image names its segment's record, which attachSegment fills in place.
    image->image = XShmCreateImage(display, visual, depth, ZPixmap, nullptr, &image->segment.info, unsigned(width),
                                   unsigned(height));
    if (!image->image) return X11Attach::NotAttached;
    X11Attach attach = attachSegment(display, size_t(image->image->bytes_per_line) * size_t(height), &image->segment);
    if (attach == X11Attach::Attached) {
        image->image->data = image->segment.memory();
        return attach;
    }
    XDestroyImage(image->image);
    image->image = nullptr;
    return attach;
}

X11Attach makeImage(Display* display, Visual* visual, unsigned depth, int32_t width, int32_t height, bool shared,
                    X11Image* image) {
    *image = X11Image{};
    X11Attach attach = shared ? makeSharedImage(display, visual, depth, width, height, image) : X11Attach::NotAttached;
    if (image->image) return attach;
    image->image = XCreateImage(display, visual, depth, ZPixmap, 0, nullptr, unsigned(width), unsigned(height), 32, 0);
    if (!image->image) return attach;
    image->image->data = static_cast<char*>(std::calloc(size_t(image->image->bytes_per_line) * size_t(height), 1));
    if (!image->image->data) {
        XDestroyImage(image->image);
        image->image = nullptr;
    }
    return attach;
}

void putImage(Display* display, Drawable drawable, GC gc, const X11Image& image) {
    unsigned width = unsigned(image.image->width), height = unsigned(image.image->height);
    if (image.segment.memory()) XShmPutImage(display, drawable, gc, image.image, 0, 0, 0, 0, width, height, False);
    else XPutImage(display, drawable, gc, image.image, 0, 0, 0, 0, width, height);
}

void freeImage(Display* display, X11Image* image) {
    if (!image->image) return;
    if (image->segment.memory()) {
        detachSegment(display, &image->segment);
        image->image->data = nullptr;  // the segment's, gone with it
    }
    XDestroyImage(image->image);
    image->image = nullptr;
}
