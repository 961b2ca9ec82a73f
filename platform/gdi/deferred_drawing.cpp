// The recording of drawing calls and its banded run.
#include "platform/gdi/deferred_drawing.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>

namespace {

struct CallRows {
    DeferredRun run;
    int32_t top, bottom;
};

struct alignas(16) CallArguments {
    unsigned char bytes[maxDeferredArgumentBytes];
};

// The row extents are kept apart from the arguments, so that finding the calls of a band reads
// a few cache lines.
struct Recording {
    CallRows rows[maxDeferredCalls];
    CallArguments arguments[maxDeferredCalls];
    int32_t count = 0;
    int32_t top = 0, bottom = 0, width = 0;  // the rows and the widest target of all recorded calls
    bool running = false;
    bool stepwise = false;
    int32_t fixedBandRows = 0;
};

Recording& recording() {
    static Recording instance;
    return instance;
}

// The processor's second-level cache, per core; a common size where the system does not say
// (a C library without the question, such as the web's, never says).
int64_t secondLevelCacheBytes() {
    static const int64_t bytes = [] {
#if defined(_SC_LEVEL2_CACHE_SIZE)
        long reported = sysconf(_SC_LEVEL2_CACHE_SIZE);
#else
        long reported = 0;
#endif
        return reported > 0 ? int64_t(reported) : int64_t(1) << 20;
    }();
    return bytes;
}

}  // namespace

int32_t bandRowsFor(int32_t width) {
    // A frame works on the rows of about four surfaces at once (three layers and the window): a
    // band of each takes an eighth of the second-level cache, so that together they fill half
    // of it. Bands are not made smaller than 8 rows, where the calls' own work per band begins
    // to count.
    int64_t rowBytes = std::max<int64_t>(1, int64_t(width) * 4);
    return int32_t(std::clamp<int64_t>(secondLevelCacheBytes() / 8 / rowBytes, 8, 1 << 16));
}

bool deferDrawingCall(DeferredRun run, const void* arguments, size_t size, int32_t top, int32_t bottom,
                      int32_t width) {
    Recording& r = recording();
    if (r.stepwise || r.running) {
        flushDeferredDrawing();
        return false;
    }
    if (r.count == maxDeferredCalls) flushDeferredDrawing();
    if (r.count == 0) r.top = top, r.bottom = bottom, r.width = width;
    r.rows[r.count] = CallRows{run, top, bottom};
    std::memcpy(r.arguments[r.count].bytes, arguments, size);
    ++r.count;
    r.top = std::min(r.top, top);
    r.bottom = std::max(r.bottom, bottom);
    r.width = std::max(r.width, width);
    return true;
}

void flushDeferredDrawing() {
    Recording& r = recording();
    if (r.count == 0 || r.running) return;
    r.running = true;
    const int32_t band = r.fixedBandRows > 0 ? r.fixedBandRows : bandRowsFor(r.width);
    for (int32_t top = r.top; top < r.bottom; top += band) {
        const int32_t bottom = std::min(top + band, r.bottom);
        for (int32_t i = 0; i < r.count; ++i) {
            const CallRows& call = r.rows[i];
            if (call.top < bottom && call.bottom > top)
                call.run(r.arguments[i].bytes, std::max(top, call.top), std::min(bottom, call.bottom));
        }
    }
    r.count = 0;
    r.running = false;
}

void setStepwiseDrawing(bool stepwise) {
    flushDeferredDrawing();
    recording().stepwise = stepwise;
}

void setBandRows(int32_t rows) {
    flushDeferredDrawing();
    recording().fixedBandRows = rows > 0 ? rows : 0;
}
