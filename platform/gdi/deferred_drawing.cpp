// The recording of drawing calls and its banded run.
#include "platform/gdi/deferred_drawing.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>

#if DELUGE_CHECK_RECORDING
#include <cstdio>
#include <cstdlib>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif
#endif

namespace {

#if DELUGE_CHECK_RECORDING
// The bytes that some rows span, whichever way the rows run; nothing for no rows.
struct Span {
    uintptr_t first = 0, end = 0;
};

Span spanOf(const PixelRows& rows) {
    if (rows.top >= rows.bottom) return {};
    // Unsigned arithmetic wraps, so a negative stride works out as well.
    const uintptr_t base = reinterpret_cast<uintptr_t>(rows.pixels), rowBytes = uintptr_t(rows.stride) * 4;
    uintptr_t a = base + uintptr_t(rows.top) * rowBytes, b = base + uintptr_t(rows.bottom - 1) * rowBytes;
    return {std::min(a, b), std::max(a, b) + uintptr_t(rows.width) * 4};
}

bool overlap(Span a, Span b) { return a.first < b.end && b.first < a.end; }

// A recorded call with what the check compares: the bytes it writes, and those it reads on any
// band (its source, unless it reads it at its own rows).
struct CheckedCall {
    DrawingCall call;
    Span writes, readsAnyRow;
};

CheckedCall checked(const DrawingCall& call) {
    return CheckedCall{call, spanOf(call.target), call.sourceAtOwnRows ? Span{} : spanOf(call.source)};
}

[[noreturn]] void reportBrokenRule(int32_t reader, const DrawingCall& reading, int32_t writer,
                                   const DrawingCall& writing) {
    std::fprintf(stderr,
                 "ERROR: banded drawing: call %d of the recording reads rows %d to %d of the pixels at %p on any "
                 "band, and call %d writes rows %d to %d of the pixels at %p, which overlap them. A recorded call "
                 "may read only its own rows of what a pending call writes.\n",
                 reader, reading.source.top, reading.source.bottom, static_cast<const void*>(reading.source.pixels),
                 writer, writing.target.top, writing.target.bottom, static_cast<const void*>(writing.target.pixels));
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_print_stack_trace();
#endif
    std::abort();
}
#endif

struct CallRows {
    DeferredRun run;
    int32_t top, bottom;
    // The first and last byte of the run the call writes on row 0 of its target, and the bytes
    // from one row to the next; both null for a call that writes no short run.
    const char *runFirst, *runLast;
    ptrdiff_t rowBytes;
};

// How many calls ahead of the one it runs a band asks for the rows of a call's run: enough for
// them to arrive from the outer caches while the calls before it draw.
constexpr int32_t fetchAhead = 3;

// Asks for the rows [top, bottom) of a call's run, to be written soon.
void fetchRun(const CallRows& call, int32_t top, int32_t bottom) {
    if (!call.runFirst) return;
    for (int32_t y = std::max(top, call.top); y < std::min(bottom, call.bottom); ++y) {
        __builtin_prefetch(call.runFirst + y * call.rowBytes, 1);
        __builtin_prefetch(call.runLast + y * call.rowBytes, 1);
    }
}

struct alignas(16) CallArguments {
    unsigned char bytes[maxDeferredArgumentBytes];
};

// The most bands a recording's rows are cut into, and the most places of calls in them (a call
// has a place in each band it touches); a recording beyond either finds its calls band by band.
constexpr int32_t maxBands = 2048;
constexpr int32_t maxBandPlaces = 4 * maxDeferredCalls;

// The row extents are kept apart from the arguments, so that finding the calls of a band reads
// a few cache lines.
struct Recording {
    CallRows rows[maxDeferredCalls];
    CallArguments arguments[maxDeferredCalls];
    // Each band's calls in the order they were recorded: band b's are bandCalls[bandStart[b]] up
    // to bandCalls[bandStart[b + 1]].
    int32_t bandStart[maxBands + 1];
    int32_t bandCalls[maxBandPlaces];
    int32_t count = 0;
    int32_t top = 0, bottom = 0, width = 0;  // the rows and the widest target of all recorded calls
    bool running = false;
    bool stepwise = false;
    int32_t fixedBandRows = 0;
#if DELUGE_CHECK_RECORDING
    CheckedCall checkedCalls[maxDeferredCalls];
#endif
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

#if DELUGE_CHECK_RECORDING
// Ends the program when `call`, about to be recorded, breaks the rule with a pending call or with
// itself: reads on any band bytes that one of them writes.
void checkRule(Recording& r, const DrawingCall& call) {
    const CheckedCall made = checked(call);
    for (int32_t i = 0; i < r.count; ++i) {
        const CheckedCall& pending = r.checkedCalls[i];
        if (overlap(made.readsAnyRow, pending.writes)) reportBrokenRule(r.count, call, i, pending.call);
        if (overlap(pending.readsAnyRow, made.writes)) reportBrokenRule(i, pending.call, r.count, call);
    }
    if (overlap(made.readsAnyRow, made.writes)) reportBrokenRule(r.count, call, r.count, call);
    r.checkedCalls[r.count] = made;
}
#endif

}  // namespace

bool mayRecord(const DrawingCall& call) {
    bool reads = call.source.top < call.source.bottom;
    // Lent pixels are gone when the call returns, unless the recording has run by then.
    bool lasting = call.endsRecording ||
                   (call.target.owner != PixelOwner::Lent && !(reads && call.source.owner == PixelOwner::Lent));
    // Recorded calls may read an image's pixels on any band, so none may write them.
    bool writesNoImage = call.target.owner != PixelOwner::Image;
    // Recorded calls write layers.
    bool readsOwnRowsOfLayers = !reads || call.sourceAtOwnRows || call.source.owner != PixelOwner::Layer;
    return lasting && writesNoImage && readsOwnRowsOfLayers;
}

int32_t bandRowsFor(int32_t width) {
    // A frame works on the rows of about four surfaces at once (three layers and the window): a
    // band of each takes an eighth of the second-level cache, so that together they fill half
    // of it. Bands are not made smaller than 8 rows, where the calls' own work per band begins
    // to count.
    int64_t rowBytes = std::max<int64_t>(1, int64_t(width) * 4);
    return int32_t(std::clamp<int64_t>(secondLevelCacheBytes() / 8 / rowBytes, 8, 1 << 16));
}

bool deferDrawingCall(DeferredRun run, const void* arguments, size_t size, const DrawingCall& call) {
    Recording& r = recording();
    if (r.stepwise || r.running || !mayRecord(call)) {
        flushDeferredDrawing();
        return false;
    }
    if (r.count == maxDeferredCalls) flushDeferredDrawing();
#if DELUGE_CHECK_RECORDING
    checkRule(r, call);
#endif
    if (r.count == 0) r.top = call.top, r.bottom = call.bottom, r.width = call.width;
    const char* row0 = reinterpret_cast<const char*>(call.target.pixels);
    const bool hasRun = call.runLeft < call.runRight;
    r.rows[r.count] = CallRows{run,
                               call.top,
                               call.bottom,
                               hasRun ? row0 + ptrdiff_t(call.runLeft) * 4 : nullptr,
                               hasRun ? row0 + ptrdiff_t(call.runRight) * 4 - 1 : nullptr,
                               call.target.stride * 4};
    std::memcpy(r.arguments[r.count].bytes, arguments, size);
    ++r.count;
    r.top = std::min(r.top, call.top);
    r.bottom = std::max(r.bottom, call.bottom);
    r.width = std::max(r.width, call.width);
    return true;
}

// Lists the calls of each band of `band` rows from the recording's top, in the order they were
// recorded, by counting: each call's bands once to count them, once to place it. False where the
// lists would not fit.
bool listCallsByBand(Recording& r, int32_t band) {
    const int32_t bands = (r.bottom - r.top + band - 1) / band;
    if (bands > maxBands) return false;
    std::fill(r.bandStart, r.bandStart + bands + 1, 0);
    int32_t places = 0;
    for (int32_t i = 0; i < r.count; ++i) {
        const int32_t first = (r.rows[i].top - r.top) / band, last = (r.rows[i].bottom - 1 - r.top) / band;
        places += last - first + 1;
        if (places > maxBandPlaces) return false;
        for (int32_t b = first; b <= last; ++b) ++r.bandStart[b + 1];
    }
    for (int32_t b = 0; b < bands; ++b) r.bandStart[b + 1] += r.bandStart[b];
    // Placing a call moves its band's start on by one, so that the filled band starts where
    // the next one does; one shift back gives every band its start again.
    for (int32_t i = 0; i < r.count; ++i) {
        const int32_t first = (r.rows[i].top - r.top) / band, last = (r.rows[i].bottom - 1 - r.top) / band;
        for (int32_t b = first; b <= last; ++b) r.bandCalls[r.bandStart[b]++] = i;
    }
    for (int32_t b = bands; b > 0; --b) r.bandStart[b] = r.bandStart[b - 1];
    r.bandStart[0] = 0;
    return true;
}

void flushDeferredDrawing() {
    Recording& r = recording();
    if (r.count == 0 || r.running) return;
    r.running = true;
    const int32_t band = r.fixedBandRows > 0 ? r.fixedBandRows : bandRowsFor(r.width);
    const bool listed = listCallsByBand(r, band);
    for (int32_t top = r.top, b = 0; top < r.bottom; top += band, ++b) {
        const int32_t bottom = std::min(top + band, r.bottom);
        auto runOnBand = [&](int32_t i) {
            const CallRows& call = r.rows[i];
            call.run(r.arguments[i].bytes, std::max(top, call.top), std::min(bottom, call.bottom));
        };
        if (listed) {
            const int32_t first = r.bandStart[b], end = r.bandStart[b + 1];
            for (int32_t place = first; place < std::min(end, first + fetchAhead); ++place)
                fetchRun(r.rows[r.bandCalls[place]], top, bottom);
            for (int32_t place = first; place < end; ++place) {
                if (place + fetchAhead < end) fetchRun(r.rows[r.bandCalls[place + fetchAhead]], top, bottom);
                runOnBand(r.bandCalls[place]);
            }
            continue;
        }
        for (int32_t i = 0; i < r.count; ++i)
            if (r.rows[i].top < bottom && r.rows[i].bottom > top) runOnBand(i);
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
