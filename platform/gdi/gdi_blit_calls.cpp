// BitBlt and StretchBlt between device contexts, with the two raster operations the demo uses.
// A copy between layers whose source rows are its destination rows is recorded, to run band by
// band with the other drawing calls; a copy from a layer onto a window is the present
// (gdi_present.h).
#include "platform/gdi/gdi_blit.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/gdi_present.h"

namespace {

bool ropOf(DWORD rop, Rop* out) {
    if (rop == SRCCOPY) *out = Rop::Copy;
    else if (rop == SRCPAINT) *out = Rop::Paint;
    else return false;
    return true;
}

// A source and destination that are both open for drawing, closed again on scope exit.
struct BlitSurfaces {
    DeviceContext* dest;
    DeviceContext* source;
    Surface destSurface{};
    Surface sourceSurface{};
    bool ready = false;

    BlitSurfaces(HDC destDc, HDC sourceDc, const char* call)
        : dest(deviceContextOf(destDc, call)), source(deviceContextOf(sourceDc, call)) {
        if (!dest || !source || !beginDrawing(source, &sourceSurface)) return;
        if (!beginDrawing(dest, &destSurface)) {
            endDrawing(source);
            return;
        }
        ready = true;
    }
    ~BlitSurfaces() {
        if (!ready) return;
        endDrawing(dest);
        endDrawing(source);
    }
};

// A copy between device contexts. A copy from a layer onto a window is the present; any other is
// recorded where the rule allows, or runs at once after what was recorded.
BOOL copy(Rop rop, HDC destDc, int xDest, int yDest, int wDest, int hDest, HDC sourceDc, int xSrc, int ySrc, int wSrc,
          int hSrc, const char* call) {
    DeviceContext* dest = deviceContextOf(destDc, call);
    DeviceContext* source = deviceContextOf(sourceDc, call);
    if (!dest || !source) return FALSE;
    CopyCall c{rop, {}, {}, xDest, yDest, wDest, hDest, xSrc, ySrc, wSrc, hSrc};
    if (dest->window && !source->window) return presentFrame(c, source, dest->window) ? TRUE : FALSE;
    BlitSurfaces surfaces(destDc, sourceDc, call);
    if (!surfaces.ready) return FALSE;
    c.dest = surfaces.destSurface;
    c.source = surfaces.sourceSurface;
    PixelRows written = rowsWithin(c.dest, yDest, hDest, pixelOwnerOf(*dest));
    DrawingCall drawing = drawingInto(c.dest, written.owner, written.top, written.bottom,
                                      rowsWithin(c.source, ySrc, hSrc, pixelOwnerOf(*source)));
    // Destination row y samples source row y exactly when the rows line up, whatever the widths.
    drawing.sourceAtOwnRows = yDest == ySrc && hDest == hSrc;
    drawOrDefer<CopyCall, copyRows>(c, drawing);
    return TRUE;
}

}  // namespace

BOOL WINAPI BitBlt(HDC dc, int x, int y, int cx, int cy, HDC source, int x1, int y1, DWORD rop) {
    Rop operation;
    if (!ropOf(rop, &operation) || cx <= 0 || cy <= 0) return FALSE;
    return copy(operation, dc, x, y, cx, cy, source, x1, y1, cx, cy, "BitBlt");
}

BOOL WINAPI StretchBlt(HDC dest, int xDest, int yDest, int wDest, int hDest, HDC source, int xSrc, int ySrc, int wSrc,
                       int hSrc, DWORD rop) {
    Rop operation;
    if (!ropOf(rop, &operation) || wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0) return FALSE;
    return copy(operation, dest, xDest, yDest, wDest, hDest, source, xSrc, ySrc, wSrc, hSrc, "StretchBlt");
}

BOOL WINAPI GdiFlush() {
    flushDeferredDrawing();
    return TRUE;
}
