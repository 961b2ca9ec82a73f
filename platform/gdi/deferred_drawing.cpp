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
    r.rows[r.count] = CallRows{run, call.top, call.bottom};
    std::memcpy(r.arguments[r.count].bytes, arguments, size);
    ++r.count;
    r.top = std::min(r.top, call.top);
    r.bottom = std::max(r.bottom, call.bottom);
    r.width = std::max(r.width, call.width);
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
