// The copies of BitBlt and StretchBlt between pixels, row by row, with the two raster operations
// the demo uses: the calls (gdi_blit_calls.cpp) make them between layers, the present
// (gdi_present.cpp) onto a window.
#include "platform/gdi/gdi_blit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/cpu/vector_support.h"
#include "platform/gdi/blit_kernels.h"

#if DELUGE_HAS_SSE2
#include <emmintrin.h>
#endif

namespace {

// One row of a copy; `toScreen` for pixels that go to the screen, in `order`, and are not read
// here again.
void applyRow(Rop rop, uint32_t* dest, const uint32_t* source, int32_t count, bool toScreen, ChannelOrder order) {
    if (rop == Rop::Paint) orRow(dest, source, count);
    else if (toScreen && order == ChannelOrder::Rgba) rgbaRow(dest, source, count);
    else if (toScreen) streamRow(dest, source, count);
    else std::memmove(dest, source, static_cast<size_t>(count) * 4);
}

// A copy of equal sizes: the rectangle is clipped to both surfaces and to the destination rows
// [top, bottom). Rows run in the order that keeps an overlapping copy within one surface correct.
void blitRect(Rop rop, const Surface& dest, int x, int y, int cx, int cy, const Surface& source, int x1, int y1,
              int32_t top, int32_t bottom, bool toScreen, ChannelOrder order) {
    PixelRect wanted{x, std::max(y, top), x + cx, std::min(y + cy, bottom)};
    PixelRect sourceInDest{x - x1, y - y1, x - x1 + source.width, y - y1 + source.height};
    PixelRect area = intersect(intersect(wanted, boundsOf(dest)), sourceInDest);
    if (area.empty()) return;
    int32_t count = area.right - area.left;
    bool upwards = source.pixels == dest.pixels && y > y1;
    for (int32_t i = 0; i < area.bottom - area.top; ++i) {
        int32_t row = upwards ? area.bottom - 1 - i : area.top + i;
        uint32_t* to = dest.row(row) + area.left;
        const uint32_t* from = source.row(row - y + y1) + (area.left - x + x1);
        if (rop == Rop::Paint && source.pixels == dest.pixels && to > from && to < from + count) {
            for (int32_t k = count - 1; k >= 0; --k) to[k] |= from[k];
        } else {
            applyRow(rop, to, from, count, toScreen, order);
        }
    }
#if DELUGE_HAS_SSE2
    if (toScreen) _mm_sfence();  // the streaming stores are seen before whatever reads the pixels next
#endif
}

// Nearest-neighbour resampling that samples each destination pixel at its centre: source
// index = floor((2 * d + 1) * sourceSize / (2 * destSize)). An exact doubling turns every
// source pixel into a 2 × 2 block; an odd destination size gives one source line a third copy.
struct SampleStep {
    int64_t numerator, denominator, increment;
    int32_t index;

    SampleStep(int32_t first, int32_t sourceSize, int32_t destSize)
        : numerator((2 * int64_t(first) + 1) * sourceSize), denominator(2 * int64_t(destSize)),
          increment(2 * int64_t(sourceSize)), index(static_cast<int32_t>(numerator / denominator)) {}
    void next() {
        numerator += increment;
        while (numerator >= (int64_t(index) + 1) * denominator) ++index;
    }
};

// One destination row from one source row, each pixel sampled at its centre.
void resampleRow(Rop rop, uint32_t* to, const uint32_t* from, int32_t left, int32_t right, int32_t xDest, int32_t wDest,
                 int32_t sourceWidth, int32_t xSrc, int32_t wSrc) {
    SampleStep column(left - xDest, wSrc, wDest);
    for (int32_t x = left; x < right; ++x, column.next()) {
        int32_t sx = xSrc + column.index;
        if (sx < 0 || sx >= sourceWidth) continue;
        to[x] = rop == Rop::Copy ? from[sx] : (to[x] | from[sx]);
    }
}

// The same for an exact doubling, where destination pixel x shows source pixel
// xSrc + (x − xDest) / 2: every source pixel written twice.
void doubleColumns(uint32_t* to, const uint32_t* from, int32_t left, int32_t right, int32_t xDest, int32_t xSrc) {
    int32_t x = left;
    if ((x - xDest) % 2) {
        to[x] = from[xSrc + (x - xDest) / 2];
        ++x;
    }
    const uint32_t* source = from + xSrc + (x - xDest) / 2;
    int32_t pairs = (right - x) / 2;
    doublePixels(to + x, source, pairs);
    if ((right - x) % 2) to[x + 2 * pairs] = source[pairs];
}

// Resamples into the destination rows [top, bottom) of the destination rectangle.
void stretchRect(Rop rop, const Surface& dest, int xDest, int yDest, int wDest, int hDest, const Surface& source,
                 int xSrc, int ySrc, int wSrc, int hSrc, int32_t top, int32_t bottom) {
    PixelRect area =
        intersect({xDest, std::max(yDest, top), xDest + wDest, std::min(yDest + hDest, bottom)}, boundsOf(dest));
    if (area.empty()) return;
    bool columnsInside = xSrc >= 0 && int64_t(xSrc) + wSrc <= source.width;
    const uint32_t* previousSourceRow = nullptr;
    const uint32_t* previousDestRow = nullptr;
    SampleStep rowStep(area.top - yDest, hSrc, hDest);
    for (int32_t y = area.top; y < area.bottom; ++y, rowStep.next()) {
        int32_t sy = ySrc + rowStep.index;
        if (sy < 0 || sy >= source.height) continue;
        const uint32_t* from = source.row(sy);
        uint32_t* to = dest.row(y);
        bool doubling = rop == Rop::Copy && columnsInside && wDest == 2 * int64_t(wSrc);
        // Consecutive destination rows that sample the same source row are the same pixels. A
        // doubled row is made again instead: its copy went past the cache.
        if (rop == Rop::Copy && columnsInside && !doubling && from == previousSourceRow) {
            std::memcpy(to + area.left, previousDestRow + area.left, size_t(area.right - area.left) * 4);
            continue;
        }
        if (doubling) {
            doubleColumns(to, from, area.left, area.right, xDest, xSrc);
        } else {
            resampleRow(rop, to, from, area.left, area.right, xDest, wDest, source.width, xSrc, wSrc);
        }
        previousSourceRow = from;
        previousDestRow = to;
    }
#if DELUGE_HAS_SSE2
    _mm_sfence();  // the streaming stores are seen before whatever reads the pixels next
#endif
}

}  // namespace

void copyRows(const CopyCall& c, int32_t top, int32_t bottom) {
    if (c.wDest == c.wSrc && c.hDest == c.hSrc)
        blitRect(c.rop, c.dest, c.xDest, c.yDest, c.wDest, c.hDest, c.source, c.xSrc, c.ySrc, top, bottom, c.toScreen,
                 c.order);
    else
        stretchRect(c.rop, c.dest, c.xDest, c.yDest, c.wDest, c.hDest, c.source, c.xSrc, c.ySrc, c.wSrc, c.hSrc, top,
                    bottom);
}

PixelRows rowsWithin(const Surface& surface, int32_t y, int32_t height, PixelOwner owner) {
    return rowsOf(surface, std::max(y, 0), int32_t(std::min<int64_t>(int64_t(y) + height, surface.height)), owner);
}
