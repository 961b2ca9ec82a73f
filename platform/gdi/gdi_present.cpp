// The present takes the first of three ways that the window's display allows:
//
//   1. The frame's own memory handed to the display. A whole DIB section whose memory the display
//      reads where it lies (CreateDIBSection, gdi_objects.cpp; MIT-SHM on X11), presented onto the whole client
//      area, is shown from there, as it is or enlarged by the display: the recording runs into
//      that memory and nothing is copied.
//   2. The display enlarging. A frame presented whole onto the whole client area is copied at its
//      own size into pixels that the display enlarges (X RENDER on X11; a web canvas, which the
//      browser enlarges and whose channel order the copy writes).
//   3. The CPU copy, into the client area's pixels: a plain copy where the sizes agree, else the
//      doubling or the resampling of StretchBlt.
//
// In ways 2 and 3 the copy is the last call of the recording, so that each band of the frame goes
// to the display while it is in the cache.
#include "platform/gdi/gdi_present.h"

#include <algorithm>

#include "platform/window/window_pixels.h"

namespace {

// The first destination row that samples source row `row` or one below it: the smallest k >= 0
// with floor((2k + 1) × hSrc / (2 × hDest)) >= row − ySrc, from yDest.
int32_t firstDestRowSampling(const CopyCall& c, int32_t row) {
    int64_t wanted = int64_t(row) - c.ySrc;
    if (wanted <= 0) return c.yDest;
    int64_t numerator = 2 * int64_t(c.hDest) * wanted - c.hSrc, denominator = 2 * int64_t(c.hSrc);
    int64_t k = numerator <= 0 ? 0 : (numerator + denominator - 1) / denominator;
    return int32_t(std::min<int64_t>(int64_t(c.yDest) + k, int64_t(c.yDest) + c.hDest));
}

// A copy onto a window, which no other call reads: its band is the source rows it reads.
void copyWindowRows(const CopyCall& c, int32_t top, int32_t bottom) {
    copyRows(c, firstDestRowSampling(c, top), firstDestRowSampling(c, bottom));
}

// Copies the frame onto the display's pixels as the last call of the recording, which then runs.
void copyEndingRecording(CopyCall c, const DeviceContext& source) {
    c.toScreen = true;
    PixelRows read = rowsWithin(c.source, c.ySrc, c.hSrc, pixelOwnerOf(source));
    DrawingCall drawing{read.top, read.bottom, c.source.width, rowsWithin(c.dest, c.yDest, c.hDest, PixelOwner::Lent),
                        read,     true};
    drawEndingRecording<CopyCall, copyWindowRows>(c, drawing);
}

// The source rectangle of `c`, when it lies inside the layer.
bool frameOf(const CopyCall& c, Surface* frame) {
    if (c.xSrc < 0 || c.ySrc < 0 || int64_t(c.xSrc) + c.wSrc > c.source.width ||
        int64_t(c.ySrc) + c.hSrc > c.source.height)
        return false;
    *frame = Surface{c.source.row(c.ySrc) + c.xSrc, c.wSrc, c.hSrc, c.source.stride};
    return true;
}

}  // namespace

bool presentFrame(CopyCall c, DeviceContext* source, HWND window) {
    if (!beginDrawing(source, &c.source)) return false;
    PixelRect to{c.xDest, c.yDest, c.xDest + c.wDest, c.yDest + c.hDest};
    Surface frame;
    DisplayFrame display;
    bool byDisplay = c.rop == Rop::Copy && to == clientAreaOf(window) && frameOf(c, &frame) &&
                     lockDisplayFrame(window, frame, &display);
    if (byDisplay && display.pixels.pixels == frame.pixels) {
        // 1. The frame's own memory.
        flushDeferredDrawing();
    } else if (byDisplay) {
        // 2. The display enlarging.
        c.dest = display.pixels;
        c.order = display.order;
        c.xDest = 0, c.yDest = 0, c.wDest = c.wSrc, c.hDest = c.hSrc;
        copyEndingRecording(c, *source);
    } else {
        // 3. The CPU copy.
        if (!lockWindowPixels(window, &c.dest)) return false;
        copyEndingRecording(c, *source);
    }
    if (byDisplay) unlockDisplayFrame(window);
    else unlockWindowPixels(window);
    return true;
}
