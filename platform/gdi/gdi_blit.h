#pragma once
// The copies of BitBlt and StretchBlt between pixels (gdi_blit.cpp): the calls make them between
// layers (gdi_blit_calls.cpp), the present onto a window (gdi_present.cpp) too. Below both: it
// knows no device context.
#include <cstdint>

#include "platform/gdi/deferred_drawing.h"
#include "platform/gdi/surface.h"

// The two raster operations the demo uses: SRCCOPY and SRCPAINT.
enum class Rop : uint8_t { Copy, Paint };

// A copy between device contexts, as BitBlt or StretchBlt asked for it.
struct CopyCall {
    Rop rop;
    Surface dest, source;
    int32_t xDest, yDest, wDest, hDest, xSrc, ySrc, wSrc, hSrc;
    // The destination is a display's: its pixels are not read here again, so they are written past
    // the cache, and a copy of equal sizes writes them in the display's channel order (a resampling
    // writes a DIB section's).
    bool toScreen = false;
    ChannelOrder order = ChannelOrder::Bgrx;
};

// The part of a copy that lands on the destination rows [top, bottom): one to one where the sizes
// agree, else resampled at pixel centres (an exact doubling by its own kernel). Clipped to both
// surfaces.
void copyRows(const CopyCall& c, int32_t top, int32_t bottom);

// Rows [y, y + height) of `surface`, those of them that lie inside it.
PixelRows rowsWithin(const Surface& surface, int32_t y, int32_t height, PixelOwner owner);
