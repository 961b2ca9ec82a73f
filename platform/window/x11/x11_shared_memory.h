#pragma once
// What the Xlib window back-end, the X server's enlarging of frames (x11_enlarge.h) and the frames
// shown from their own memory (x11_shared_frames.h) share of the X server: segments of shared memory that the server
// attaches (MIT-SHM), images whose pixels lie in one or in our own memory, and a trap for the errors of requests that
// may fail for reasons outside the program.
//
// Two things can keep a segment from serving. This process may get none (a system limit, a
// size too large): that passes, and the next image may ask again. Or the server cannot attach
// one, because it runs on another machine and cannot reach our memory: that stays, and the
// caller asks for no segment again (X11Attach::Refused).
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>
#include <cstdint>

// Takes the errors of the requests made while it is set, instead of the process's handler (which
// for SDL's ends the process); the errors of earlier requests still go to that handler. Traps do
// not nest.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // True when no request since the trap was set has failed; waits for the server's answers.
    bool passed();

private:
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

// For XSetIOErrorHandler: the connection to the server broke. Nothing can be released over a dead
// connection and no further Xlib call may be made, so the process ends at once, with status 0 as
// every run ends, after one line on stderr.
int endOnDisplayLoss(Display* display);

// What MIT-SHM offers on a display.
enum class X11SharedMemory : uint8_t {
    Absent,   // nothing: images and frames go through the connection
    Images,   // images in shared memory (XShmPutImage)
    Pixmaps,  // and pixmaps whose memory is a segment (XShmCreatePixmap)
};
X11SharedMemory sharedMemoryOf(Display* display);

// How asking for a segment went.
enum class X11Attach : uint8_t {
    Attached,
    NotAttached,  // none was asked for, or this process could not make one; the next may succeed
    Refused,      // the server cannot attach our memory: ask no more on this display
};

// `bytes` of memory that this process writes and the server reads (an image put from it, a pixmap
// whose memory it is); `memory` null when none is attached.
struct X11Segment {
    XShmSegmentInfo info{};
    size_t bytes = 0;
    char* memory() const { return info.shmaddr; }
};

// Makes a segment of `bytes` and has the server attach it; `segment` is left empty unless
// Attached. The segment is marked for removal at once, so it goes when both sides have detached,
// even if this process is killed.
X11Attach attachSegment(Display* display, size_t bytes, X11Segment* segment);

// The server detaches the segment, then this process; it is empty afterwards. Nothing to do for
// an empty one.
void detachSegment(Display* display, X11Segment* segment);

// An image to put on a drawable, its pixels in `segment` when that is attached, else in our own
// memory. XShmPutImage finds the segment through the image, so an image stays where it was made.
struct X11Image {
    XImage* image = nullptr;
    X11Segment segment;
};

// Makes `image`, width × height in that visual and depth, in a segment of shared memory;
// image->image stays null unless Attached.
X11Attach makeSharedImage(Display* display, Visual* visual, unsigned depth, int32_t width, int32_t height,
                          X11Image* image);

// Makes `image`, width × height in that visual and depth: in a segment of shared memory when
// `shared` asks for one and it can be attached, else in our own memory; image->image stays null
// when neither could be made. Returns how the segment went.
X11Attach makeImage(Display* display, Visual* visual, unsigned depth, int32_t width, int32_t height, bool shared,
                    X11Image* image);

// Puts the whole image at the drawable's origin; the caller waits for the server (XSync) before
// writing the pixels again.
void putImage(Display* display, Drawable drawable, GC gc, const X11Image& image);

// Frees the image and its memory; nothing to do for an empty one.
void freeImage(Display* display, X11Image* image);
